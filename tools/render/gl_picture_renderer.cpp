/*
 * Turns a prepared picture into pixels by staging a temporary scene: a mesh object and an
 * orthographic camera, rendered once into an offscreen target that is read back and shrunk by
 * block averaging. Draw opens the renderer itself when Open has not succeeded yet. The clock,
 * engine, render system and target outlive a call; the scene objects do not.
 */
#include "tools/render/gl_picture_renderer.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "engine/render/vector_graphics.h"

namespace render_tools {

using namespace engine;

GlPictureRenderer::GlPictureRenderer() = default;

GlPictureRenderer::~GlPictureRenderer() {
  // Released in reverse order of creation: the engine was built on a reference to the clock, so
  // the clock must go last.
  target.reset();
  render.reset();
  engine.reset();
  clock.reset();
}

bool GlPictureRenderer::Open(std::string& error) {
  if (render) return true;
  clock = std::make_unique<ManualClock>();
  engine = std::make_unique<Engine>(*clock);
  render = RenderSystem::CreateHeadless();
  if (!render) {
    error = "no headless OpenGL context (EGL with Mesa is needed)";
    return false;
  }
  return true;
}

bool GlPictureRenderer::Draw(const PreparedPicture& prepared, Picture& out, std::string& error) {
  if (!prepared.ok) {
    error = prepared.error;
    return false;
  }
  if (!render && !Open(error)) return false;
  int size = prepared.size;
  GameObject* stage = GameObject::Create("Stage");
  auto* renderer = stage->AddComponent<MeshRenderer>();
  renderer->SetMesh(VectorGraphics::CreateMesh(prepared.mesh));
  auto material = Material::Create(prepared.gradients ? ShaderKind::Textured : ShaderKind::Solid, "Document");
  if (prepared.gradients) material->SetMainTexture(VectorGraphics::CreateTexture(prepared.gradientAtlas));
  renderer->SetSharedMaterial(material);

  float extent = prepared.Extent();
  GameObject* cameraObject = GameObject::Create("Camera");
  // Mesh y runs up while the view box's y runs down, hence the negation: a box at 0,0 of 100 x 50
  // puts the camera at (50, -25).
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
  // ReadPixels takes its pixels from the active render texture, so the target is made active just
  // for the read.
  RenderTexture::SetActive(camera->TargetTexture().get());
  bool ok = read.ReadPixels(Rect(0, 0, float(drawn), float(drawn)), 0, 0);
  RenderTexture::SetActive(nullptr);
  // Destroyed before the read's result is checked, so a failed read leaves no objects behind for
  // the next Draw.
  GameObject::DestroyImmediate(stage);
  GameObject::DestroyImmediate(cameraObject);
  if (!ok) {
    error = "cannot read the picture back";
    return false;
  }

  // Average factor x factor blocks (the colours are premultiplied by coverage, as
  // drawn over transparent black); the read-back's rows run bottom to top.
  out.width = out.height = size;
  out.viewWidth = prepared.viewWidth;
  out.viewHeight = prepared.viewHeight;
  out.rgba.assign(size_t(size) * size * 4, 0);
  auto src = read.RawPixels();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) {
          const uint8_t* p = src.data() + (size_t(y * factor + j) * drawn + size_t(x * factor + i)) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      // Flips the rows: with size 4 and factor 2, y = 0 averages read-back rows 0 and 1 into
      // output row 3, the bottom one.
      StoreAverage(sum, uint32_t(factor * factor), out.rgba.data() + (size_t(size - 1 - y) * size + x) * 4);
    }
  }
  return true;
}

}  // namespace render_tools
