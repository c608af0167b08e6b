/*
 * Folds a camera's state and its draw list into one running value. AddCamera signs the camera into
 * the member value, then passes that value by reference to the static AddRenderer for each item,
 * so a caller can also sign renderers into a value of its own. Items are signed in list order, so
 * the list must be sorted first.
 */
#include "engine/render/detail/frame_signature.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine::render::detail {

void FrameSignature::AddCamera(const Camera& camera, const Matrix4x4& viewProjection,
                               const std::vector<DrawItem>& items) {
  // The address stands for the camera's identity; the fields that reach the image are added by
  // value below.
  const Camera* id = &camera;
  Add(&id, sizeof id);
  Add(&viewProjection, sizeof viewProjection);
  Add(&camera.backgroundColor, sizeof camera.backgroundColor);
  int clear = static_cast<int>(camera.clearFlags);
  Add(&clear, sizeof clear);
  for (const DrawItem& item : items) AddRenderer(value, *item.renderer, item.mesh, item.material);
}

void FrameSignature::AddRenderer(uint64_t& into, const Renderer& r, const Mesh* mesh, const Material* material) {
  Texture* main = material ? material->MainTexture().get() : nullptr;
  Texture* override = r.TextureOverride();
  // A missing mesh, material or texture signs as a null pointer with stamp 0. The stamp beside
  // each pointer shows a change made in place, which the address alone would hide.
  struct {
    const void* renderer;
    const void* mesh;
    uint64_t meshStamp;
    const void* material;
    uint64_t materialStamp;
    const void* texture;
    uint64_t textureStamp;
    const void* overrideTexture;
    uint64_t overrideStamp;
    int64_t sortingOrder;  // wide, so the struct has no unset padding
  } ids{&r, mesh, mesh ? mesh->Version() : 0, material, material ? material->Version() : 0, main,
        main ? main->ContentVersion() : 0, override, override ? override->ContentVersion() : 0, r.sortingOrder};
  AddToSignature(into, &ids, sizeof ids);
  Color tint = r.TintColor();
  AddToSignature(into, &tint, sizeof tint);
  const Matrix4x4& model = r.Object()->LocalToWorld();
  AddToSignature(into, &model, sizeof model);
}

}  // namespace engine::render::detail
