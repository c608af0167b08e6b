/*
 * Gives a moving camera's picture a number that holds until something it shows changes. Content
 * first asks Unchanged, which compares the stored watch with the present state; only when that
 * fails does Take rebuild the watch, and the old and new lists then decide whether the number goes
 * up. The watch keeps raw pointers, so Unchanged has to match the engine and gather stamp before
 * it follows any of them.
 */
#include "engine/render/detail/motion_watch.h"

#include <cstring>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/detail/camera_pass.h"
#include "engine/render/detail/frame_signature.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine::render::detail {
namespace {

bool SameColor(const Color& a, const Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

uint64_t MotionWatch::Content(const Camera& camera, const CameraPass& pass) {
  if (Unchanged(camera, pass)) return generation;
  // Taken again; the picture changed unless the same renderers sign the same, in the
  // same order (objects came or went elsewhere: the interface, other layers).
  bool comparable = valid && cullingMask == camera.cullingMask && SameColor(background, camera.backgroundColor);
  // Moved out because Take clears the list. The old entries are compared by pointer and signature
  // only, never dereferenced, as their renderers may be gone.
  std::vector<Watched> before = std::move(renderers);
  Take(camera, pass);
  auto shown = [](const std::vector<Watched>& list) {
    std::vector<std::pair<const Renderer*, uint64_t>> out;
    for (const Watched& w : list)
      if (w.shown) out.emplace_back(w.renderer, w.signature);
    return out;
  };
  // If A and B were shown and a renderer on a hidden layer joins them, the filtered lists still
  // match and the number stays; B before A raises it. After Invalidate it rises regardless.
  if (!comparable || shown(before) != shown(renderers)) ++generation;
  return generation;
}

bool MotionWatch::Unchanged(const Camera& camera, const CameraPass& pass) {
  if (!valid || engine != pass.GatheredBy() || structure != pass.GatheredStamp() ||
      cullingMask != camera.cullingMask || !SameColor(background, camera.backgroundColor) ||
      renderers.size() != pass.Candidates().size())
    return false;
  // Some mesh or material changed somewhere (not necessarily in the picture): every
  // shown renderer is signed in full, as when the watch was taken.
  uint64_t changes = DrawnChangeCount();
  bool deep = changes != drawnChanges;
  for (Watched& w : renderers) {
    // Checked for hidden renderers too, since a new layer can bring one into the picture.
    if (w.object->layer != w.layer) return false;
    if (!w.shown) continue;
    const Renderer& r = *w.renderer;
    uint64_t transform = w.object->TransformVersion();
    if (!deep && !w.signedEveryFrame) {
      if (r.sortingOrder != w.sortingOrder || !SameColor(r.TintColor(), w.tint)) return false;
      if (w.texture && w.texture->ContentVersion() != w.textureStamp) return false;
      if (w.override && w.override->ContentVersion() != w.overrideStamp) return false;
      if (transform == w.transform) continue;
      // Marked as moved: its matrix, in the signature, tells whether it did.
    }
    uint64_t signature = kSignatureStart;
    FrameSignature::AddRenderer(signature, r, r.DrawMesh(), r.SharedMaterial().get());
    if (signature != w.signature) return false;
    // The signature matched, so the new version is stored and the next frame can skip this
    // renderer again.
    w.transform = transform;
  }
  // Stored only once every shown renderer has passed. The count was read before the loop, so a
  // later change still forces full signing next time.
  drawnChanges = changes;
  return true;
}

void MotionWatch::Take(const Camera& camera, const CameraPass& pass) {
  renderers.clear();
  for (const Candidate& c : pass.Candidates()) {
    const Renderer& r = *c.renderer;
    const GameObject& object = *r.Object();
    Watched w{};
    w.renderer = &r;
    w.object = &object;
    w.layer = object.layer;
    w.shown = CameraPass::OnCameraLayers(camera, object);
    // Hidden renderers stay listed with zeroed fields, which keeps the list as long as the
    // candidates for the size check in Unchanged.
    if (w.shown) {
      const Material* material = r.SharedMaterial().get();
      w.texture = material ? material->MainTexture().get() : nullptr;
      w.textureStamp = w.texture ? w.texture->ContentVersion() : 0;
      w.override = r.TextureOverride();
      w.overrideStamp = w.override ? w.override->ContentVersion() : 0;
      w.transform = object.TransformVersion();
      w.tint = r.TintColor();
      w.sortingOrder = r.sortingOrder;
      w.signature = kSignatureStart;
      FrameSignature::AddRenderer(w.signature, r, r.DrawMesh(), material);
      w.signedEveryFrame = !dynamic_cast<const MeshRenderer*>(&r);
    }
    renderers.push_back(w);
  }
  structure = pass.GatheredStamp();
  engine = pass.GatheredBy();
  drawnChanges = DrawnChangeCount();
  cullingMask = camera.cullingMask;
  background = camera.backgroundColor;
  valid = true;
}

}  // namespace engine::render::detail
