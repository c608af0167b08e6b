/*
 * Draws what one camera sees of the scenes' renderers. Gather walks the scenes only when their
 * structure changed, CollectVisible culls the result to the camera's view box, SortItems puts the
 * rest in painting order and DrawItems issues the GL calls, skipping program, texture and blend
 * changes that would repeat. The steps pass their work on through the shared candidates and items
 * lists, so they must run in that order, with BindForCamera before DrawItems, which expects
 * blending to be on. Both lists hold plain pointers, so the objects in them must stay alive until
 * drawing is done.
 */
#include "engine/render/detail/camera_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/detail/gl.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_layers.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine::render::detail {
namespace {

// How many draws DrawItems queues between flushes (see there). Every 64 cut the peak
// memory of 2,000 shapes on llvmpipe more but made the frame about a tenth slower.
constexpr int kDrawsPerFlush = 256;

// Visits a parent before its children and numbers renderers as they are found; SortItems uses that
// number as its last tie-break. An inactive object ends the walk for its whole subtree.
void CollectRenderers(GameObject& object, std::vector<Candidate>& out) {
  if (!object.ActiveInHierarchy()) return;
  for (const auto& component : object.Components())
    if (auto* r = dynamic_cast<Renderer*>(component.get()); r && r->IsActiveAndEnabled())
      out.push_back({r, static_cast<int>(out.size())});
  for (size_t i = 0; i < object.ChildCount(); ++i) CollectRenderers(*object.Child(i), out);
}

}  // namespace

CameraPass::CameraPass(Shaders& shaders)
    : shaders(shaders),
      defaultMesh(Material::Create(ShaderKind::Solid, "Default")),
      defaultSprite(Material::Create(ShaderKind::Textured, "Sprite")) {}

CameraPass::~CameraPass() = default;

void CameraPass::Gather() {
  candidates.clear();
  Engine* engine = Engine::InstanceOrNull();
  if (!engine) return;
  // Only a new stamp or engine causes a new walk, so the cached pointers are good only as long as
  // the stamp changes whenever a renderer comes or goes. The engine is compared too, since another
  // one could carry an equal stamp.
  if (engine != gatheredBy || engine->StructureStamp() != gatheredStamp) {
    gathered.clear();
    SceneManager& scenes = engine->Scenes();
    // The persistent scene goes first and gets the lower numbers, so on a full tie the active
    // scene's renderers draw over it.
    for (Scene* scene : {&scenes.PersistentScene(), &scenes.ActiveScene()})
      for (size_t i = 0; i < scene->RootCount(); ++i) CollectRenderers(*scene->Root(i), gathered);
    gatheredStamp = engine->StructureStamp();
    gatheredBy = engine;
  }
  candidates = gathered;
}

bool CameraPass::OnCameraLayers(const Camera& camera, const GameObject& object) {
  return (camera.cullingMask & RenderLayers::Mask(object.layer)) != 0;
}

bool CameraPass::BindForCamera(RenderTexture& target, const Camera& camera) {
  uint32_t framebuffer = target.DrawFramebuffer();
  if (!framebuffer) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, target.Width(), target.Height());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Scissoring limits glClear as well, so it has to be off before the clear below.
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Without a clear the target keeps its picture, and this camera draws over it.
  if (camera.clearFlags == CameraClearFlags::SolidColor) {
    Color c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  return true;
}

void CameraPass::CollectVisible(const Camera& camera, const Matrix4x4& view) {
  // The sign is dropped because culling needs positive half sizes: a size of 5 at aspect 2 gives
  // 10 by 5.
  float halfHeight = std::fabs(camera.orthographicSize);
  CollectVisible(camera, view, halfHeight * camera.Aspect(), halfHeight);
}

void CameraPass::CollectVisible(const Camera& camera, const Matrix4x4& view, float halfWidth, float halfHeight) {
  items.clear();
  for (const Candidate& c : candidates) {
    Renderer* r = c.renderer;
    GameObject* object = r->Object();
    if (!OnCameraLayers(camera, *object)) continue;
    const Mesh* mesh = r->DrawMesh();
    if (!mesh || mesh->IndexCount() == 0) continue;
    Bounds world;
    if (!r->WorldBounds(world)) continue;
    Vector3 center = view.MultiplyPoint(world.center);
    Vector3 e = world.extents;
    // Half sizes of the camera-space box around the turned world box: each sums the world extents
    // weighted by absolute matrix entries. m is indexed by column, then row. Extents (3, 1, 0)
    // turned a quarter about z give ex = 1 and ey = 3; at 45 degrees both are about 2.83.
    float ex = std::fabs(view.m[0][0]) * e.x + std::fabs(view.m[1][0]) * e.y + std::fabs(view.m[2][0]) * e.z;
    float ey = std::fabs(view.m[0][1]) * e.x + std::fabs(view.m[1][1]) * e.y + std::fabs(view.m[2][1]) * e.z;
    float ez = std::fabs(view.m[0][2]) * e.x + std::fabs(view.m[1][2]) * e.y + std::fabs(view.m[2][2]) * e.z;
    // Skips a box only when it lies wholly beyond one side, so one that touches the edge is kept.
    if (center.x - ex > halfWidth || center.x + ex < -halfWidth || center.y - ey > halfHeight ||
        center.y + ey < -halfHeight || center.z - ez > camera.farClipPlane || center.z + ez < camera.nearClipPlane)
      continue;
    const Material* material = r->SharedMaterial().get();
    // Sorting and drawing read the material without a null check, so each item must leave here
    // with one.
    if (!material) material = r->TextureOverride() ? defaultSprite.get() : defaultMesh.get();
    items.push_back({r, mesh, material, center.z, c.order});
  }
}

void CameraPass::SortItems() {
  // Blending is right only over what is already drawn, so order comes before saving state changes.
  // Within a queue, sortingOrder 1 at distance 50 draws after sortingOrder 0 at distances 10 and
  // 5, which go in that order.
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
    if (a.distance != b.distance) return a.distance > b.distance;  // far first
    return a.order < b.order;
  });
}

int CameraPass::DrawItems(const Matrix4x4& viewProjection) {
  int drawCount = 0;
  const ShaderProgram* bound = nullptr;
  // Stands for no texture bound yet, so that the first textured item binds its own.
  uint32_t boundTexture = ~0u;
  bool blendOff = false;  // the target is bound with blending on
  glActiveTexture(GL_TEXTURE0);
  for (const DrawItem& item : items) {
    ShaderKind kind = item.material->Kind();
    Texture* texture = item.renderer->TextureOverride();
    // The solid kind takes no texture in the code below, so an override would not show without
    // this switch.
    if (texture && kind == ShaderKind::Solid) kind = ShaderKind::Textured;
    const ShaderProgram& program = shaders.For(kind);
    if (!program.program) continue;
    if (&program != bound) {
      glUseProgram(program.program);
      bound = &program;
    }
    Matrix4x4 mvp = viewProjection * item.renderer->Object()->LocalToWorld();
    glUniformMatrix4fv(program.mvp, 1, GL_FALSE, &mvp.m[0][0]);
    Color tint = item.renderer->TintColor();
    Color color = item.material->MainColor() * tint;
    glUniform4f(program.color, color.r, color.g, color.b, color.a);
    // An opaque draw replaces what is under it, so blending (a read of every covered
    // sample on a software rasteriser) is left off; the pixels are the same.
    bool opaque = color.a >= 1.0f && kind != ShaderKind::Textured && !item.mesh->HasTranslucentColors();
    if (kind == ShaderKind::Checkered) {
      Color dark = item.material->GetColor("_Color2", Color(0.78f, 0.78f, 0.78f, 1)) * tint;
      // Either colour may cover a pixel, so both must be opaque before blending can be left off.
      opaque = opaque && dark.a >= 1.0f;
      glUniform4f(program.color2, dark.r, dark.g, dark.b, dark.a);
      glUniform1f(program.cellSize, item.material->GetFloat("_CellSize", 14.0f));
    } else if (kind == ShaderKind::Textured) {
      // The renderer's own texture wins over the material's; with neither, white leaves the colour
      // as it is.
      if (!texture) texture = item.material->MainTexture().get();
      uint32_t id = texture ? texture->BindableTexture() : 0;
      if (!id) id = shaders.WhiteTexture();
      if (id != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, id);
        boundTexture = id;
      }
    }
    if (opaque != blendOff) {
      if (opaque) glDisable(GL_BLEND);
      else glEnable(GL_BLEND);
      blendOff = opaque;
    }
    GpuMesh& gpu = item.mesh->Gpu();
    // A mesh that cannot be prepared is neither drawn nor counted. blendOff already matches GL
    // here, so skipping leaves the next item a correct state.
    if (!gpu.Prepare(*item.mesh)) continue;
    glBindVertexArray(gpu.VertexArray());
    glDrawElements(GL_TRIANGLES, gpu.IndexCount(), GL_UNSIGNED_INT, nullptr);
    // Hand the queued draws to the driver now and then: otherwise it keeps a whole
    // frame's commands (thousands of shapes) before drawing a pixel, which was a third
    // of the peak memory of a large artwork on the software rasteriser.
    if (++drawCount % kDrawsPerFlush == 0) glFlush();
  }
  glBindVertexArray(0);
  glUseProgram(0);
  // Puts back the state this method starts from, so it can run again on the same bound target.
  if (blendOff) glEnable(GL_BLEND);
  return drawCount;
}

}  // namespace engine::render::detail
