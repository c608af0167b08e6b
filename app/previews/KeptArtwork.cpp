#include "app/previews/KeptArtwork.h"

#include <vector>

#include "app/previews/StageMesh.h"
#include "app/artwork/SVGUtils.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vector/tessellator.h"

engine::vector::ParseResult KeptArtwork::Drawing(const std::string& svgText, const std::string& artwork) {
  bool reused = drawing && !artwork.empty() && artwork == key;
  if (!reused) {
    key.clear();
    drawing.reset();
    lines.reset();
    given = nullptr;
    engine::vector::ParseResult parsed = engine::vector::SvgParser::Parse(svgText);
    if (!parsed.scene) return parsed;
    drawing = std::move(parsed.scene);
    key = artwork;
  }
  engine::vector::ParseResult copy;
  copy.scene.emplace();
  copy.scene->scene = drawing->scene.Clone();
  copy.scene->viewBox = drawing->viewBox;
  copy.scene->viewportSize = drawing->viewportSize;  // element ids are not needed on the stage
  given = copy.scene->scene.root.get();
  return copy;
}

void KeptArtwork::BuildLineArt(const engine::vector::SceneInfo& from, engine::vector::SceneNode& layer,
                               engine::GameObject* stage, const std::shared_ptr<engine::Material>& material) {
  // A copy serves one stage: a later drawing at the same address is not taken for it.
  bool ours = given && from.scene.root.get() == given;
  given = nullptr;
  std::shared_ptr<engine::Mesh> mesh = ours ? lines : nullptr;
  std::optional<engine::Color> meshTint = tint;
  if (!mesh) {
    if (layer.children.empty()) return;
    // Every shape placed as SVGUtils::CreateLines places it (by the layer's child 1, or
    // child 0 when alone).
    std::vector<engine::vector::Shape*> lineShapes;
    SVGUtils::GetLines(layer, lineShapes, 1.5f);
    engine::Matrix2D transform = SVGUtils::LinePlacement(layer);
    std::vector<engine::vector::Geometry> geometry;
    for (engine::vector::Shape* shape : lineShapes)
      engine::vector::Tessellator::TessellateShape(*shape, transform, SVGUtils::GetLowTesselationOptions(), geometry);
    mesh = engine::Mesh::Create("Lines");
    // Line art is mostly of one colour: then the mesh carries no colours and the
    // renderer's tint gives it.
    meshTint = StageMesh::Fill(*mesh, geometry);
    if (ours) {
      lines = mesh;
      tint = meshTint;
    }
  }
  engine::GameObject* object = engine::GameObject::Create("Lines", stage);
  object->SetLocalPosition({0, 0, 0.5f});
  auto* renderer = object->AddComponent<engine::MeshRenderer>();
  renderer->SetMesh(mesh);
  renderer->SetSharedMaterial(material);
  if (meshTint) renderer->tint = *meshTint;
}
