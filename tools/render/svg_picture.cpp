#include "tools/render/svg_picture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/image_codec.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "engine/render/vector_graphics.h"
#include "engine/vector/mesh_builder.h"
#include "engine/vector/svg_parser.h"
#include "engine/vector/tessellator.h"

namespace render_tools {

using namespace engine;

bool OptionsByName(std::string_view name, vector::TessellationOptions& out) {
  // The game's option sets (step distance and tangent angle unlimited).
  struct Named {
    const char* name;
    float cord, step;
  };
  for (Named n : {Named{"low", 0.6f, 0.25f}, Named{"normal", 0.2f, 0.1f}, Named{"high", 0.05f, 0.05f}}) {
    if (name != n.name) continue;
    out = vector::TessellationOptions();
    out.maxCordDeviation = n.cord;
    out.samplingStepSize = n.step;
    return true;
  }
  return false;
}

bool QualityByName(std::string_view name, RenderQuality& out) {
  if (name == "auto") {
    out = RenderQuality();
    return true;
  }
  out.automatic = false;
  return OptionsByName(name, out.fixed);
}

vector::TessellationOptions AutoOptions(float pixelsPerUnit) {
  vector::TessellationOptions options;
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) pixelsPerUnit = 1;
  options.maxCordDeviation = kAutoChordPixels / pixelsPerUnit;
  options.samplingStepSize = 0.05f;
  return options;
}

SvgPicture::SvgPicture() = default;

SvgPicture::~SvgPicture() {
  target.reset();
  render.reset();
  engine.reset();
  clock.reset();
}

bool SvgPicture::Open(std::string& error) {
  clock = std::make_unique<ManualClock>();
  engine = std::make_unique<Engine>(*clock);
  render = RenderSystem::CreateHeadless();
  if (!render) {
    error = "no headless OpenGL context (EGL with Mesa is needed)";
    return false;
  }
  return true;
}

PreparedPicture SvgPicture::Prepare(std::string_view svgText, int size, const RenderQuality& quality,
                                    int supersample) {
  PreparedPicture p;
  if (size < 1 || size > 8192) {
    p.error = "size must be between 1 and 8192";
    return p;
  }
  vector::ParseResult parsed = vector::SvgParser::Parse(svgText);
  if (!parsed.scene) {
    p.error = "cannot read the SVG: " + parsed.error;
    return p;
  }
  const vector::SceneInfo& info = *parsed.scene;
  // The view box fits the picture, centred.
  const Rect& box = info.viewBox;
  float extent = std::max(box.width, box.height);
  if (!(extent > 0)) extent = 1;
  const vector::TessellationOptions options =
      quality.automatic ? AutoOptions(float(size) / extent) : quality.fixed;
  std::vector<vector::Geometry> geometries = vector::Tessellator::TessellateScene(info.scene, options);
  p.gradients = std::any_of(geometries.begin(), geometries.end(),
                            [](const vector::Geometry& g) { return !g.uvs.empty(); });
  // One mesh in document order: triangles draw in index order, later shapes on top.
  // y is flipped so the picture stands upright for a camera looking along +z.
  vector::MeshBuilder::FillMesh(p.mesh, geometries, 1.0f, true);
  if (p.gradients)
    p.gradientAtlas =
        vector::MeshBuilder::BuildSprite(geometries, 1.0f, vector::SpriteAlignment::Center, {}, 128, true).texture;
  p.size = size;
  p.supersample = std::clamp(supersample, 1, 4);
  p.viewX = box.x;
  p.viewY = box.y;
  p.viewWidth = box.width;
  p.viewHeight = box.height;
  p.ok = true;
  return p;
}

bool SvgPicture::Render(std::string_view svgText, int size, const RenderQuality& quality, int supersample,
                        Picture& out, std::string& error) {
  return Draw(Prepare(svgText, size, quality, supersample), out, error);
}

bool SvgPicture::Draw(const PreparedPicture& prepared, Picture& out, std::string& error) {
  if (!prepared.ok) {
    error = prepared.error;
    return false;
  }
  int size = prepared.size;
  GameObject* stage = GameObject::Create("Stage");
  auto* renderer = stage->AddComponent<MeshRenderer>();
  renderer->SetMesh(VectorGraphics::CreateMesh(prepared.mesh));
  auto material = Material::Create(prepared.gradients ? ShaderKind::Textured : ShaderKind::Solid, "Document");
  if (prepared.gradients) material->SetMainTexture(VectorGraphics::CreateTexture(prepared.gradientAtlas));
  renderer->SetSharedMaterial(material);

  float extent = std::max(prepared.viewWidth, prepared.viewHeight);
  if (!(extent > 0)) extent = 1;
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->SetPosition(
      {prepared.viewX + prepared.viewWidth * 0.5f, -(prepared.viewY + prepared.viewHeight * 0.5f), -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographicSize = extent * 0.5f;
  camera->backgroundColor = Color::Clear();
  camera->nearClipPlane = -1e6f;
  camera->farClipPlane = 1e6f;
  int factor = prepared.supersample;
  int drawn = size * factor;
  if (!target || target->Width() != drawn || target->Height() != drawn) target = RenderTexture::Create(drawn, drawn, 4);
  camera->SetTargetTexture(target);
  render->RenderCamera(*camera);

  Texture2D read(drawn, drawn, TextureFormat::RGBA32);
  RenderTexture::SetActive(camera->TargetTexture().get());
  bool ok = read.ReadPixels(Rect(0, 0, float(drawn), float(drawn)), 0, 0);
  RenderTexture::SetActive(nullptr);
  GameObject::DestroyImmediate(stage);
  GameObject::DestroyImmediate(cameraObject);
  if (!ok) {
    error = "cannot read the picture back";
    return false;
  }

  // Average factor x factor blocks (the colours are premultiplied by coverage, as
  // drawn over transparent black), then divide by alpha for a straight-alpha PNG.
  out.width = out.height = size;
  out.viewWidth = prepared.viewWidth;
  out.viewHeight = prepared.viewHeight;
  out.rgba.assign(size_t(size) * size * 4, 0);
  auto src = read.RawPixels();
  int count = factor * factor;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) {
          const uint8_t* p = src.data() + (size_t(y * factor + j) * drawn + size_t(x * factor + i)) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      uint8_t* o = out.rgba.data() + (size_t(size - 1 - y) * size + x) * 4;
      int alpha = (sum[3] + count / 2) / count;
      o[3] = uint8_t(alpha);
      for (int c = 0; c < 3; ++c) {
        int v = sum[3] > 0 ? (sum[c] * 255 + sum[3] / 2) / sum[3] : 0;
        o[c] = uint8_t(std::min(v, 255));
      }
    }
  }
  return true;
}

std::vector<uint8_t> EncodePicture(const Picture& picture) {
  return ImageCodec::EncodePng(picture.rgba, picture.width, picture.height, 4);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  namespace fs = std::filesystem;
  fs::path target(path), temp(path + ".tmp");
  std::error_code ec;
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.flush();
    if (!file) {
      error = "cannot write " + temp.string();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    error = "cannot replace " + path + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  out = text.str();
  return true;
}

}  // namespace render_tools
