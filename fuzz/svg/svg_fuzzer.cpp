// libFuzzer target: SVG text through the parser, the tessellator, FillMesh and
// BuildSprite. Any crash, sanitizer report or out-of-range index is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/vector/mesh_builder.h"
#include "engine/vector/svg_parser.h"
#include "engine/vector/tessellator.h"
#include "fuzz/quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  using namespace engine::vector;
  // The input has no closing nul, so the view carries its length; a nul byte inside it is passed
  // to the parser like other bytes.
  ParseResult result = SvgParser::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result.scene) return 0;
  const TessellationOptions options{TessellationOptions::kNoLimit, 0.2f, TessellationOptions::kNoLimit, 0.1f};
  std::vector<Geometry> geometry = Tessellator::TessellateScene(result.scene->scene, options);
  // Indices count within their own geometry, so an index equal to the vertex count is already out
  // of range.
  for (const Geometry& g : geometry)
    for (uint32_t index : g.indices)
      if (index >= g.vertices.size()) std::abort();
  // FillMesh puts the whole list into one mesh, so its indices are checked again, now against the
  // mesh's own positions.
  MeshData mesh;
  MeshBuilder::FillMesh(mesh, geometry, 100.0f, false);
  for (uint32_t index : mesh.indices)
    if (index >= mesh.positions.size()) std::abort();
  SpriteData sprite = MeshBuilder::BuildSprite(geometry, 100.0f, SpriteAlignment::Center, {0, 0}, 8, true);
  // Four elements per pixel: a 16 by 8 texture must hold 512. The casts keep the product out of
  // int.
  if (sprite.texture.pixels.size() != size_t(sprite.texture.width) * size_t(sprite.texture.height) * 4) std::abort();
  return 0;
}
