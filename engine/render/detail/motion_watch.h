// Internal to engine/render: what the moving camera's picture shows, watched so that a
// frame can tell whether any of it changed without signing every shape: the gathered
// renderers (kept while the structure stamp stays), the count of mesh and material
// changes, the camera's layers and background, and per renderer what that count does
// not see (its object's transform version and layer, tint and sorting order, the
// contents of its textures). When the count moved, or for renderers other than mesh
// renderers, each is signed in full and compared with its signature at the watch.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/detail/change_stamp.h"

namespace engine {
class Camera;
class Engine;
class GameObject;
class Renderer;
class Texture;
}  // namespace engine

namespace engine::render::detail {

class CameraPass;

class MotionWatch {
 public:
  // The same value while nothing the picture shows changed, a new one after.
  uint64_t Content(const Camera& camera, const CameraPass& pass);
  // The next Content takes the watch again (and counts it as a change).
  void Invalidate() { valid = false; }
  // As Invalidate, and the watched list is freed (the motion ended).
  void Release() {
    valid = false;
    renderers = {};
  }
  // Runs a change of the renderer's own meshes without counting it as a change of the
  // watched picture (unless something else changed since the watch was taken).
  template <typename Change>
  void OwnMeshChange(Change change) {
    uint64_t before = DrawnChangeCount();
    change();
    if (drawnChanges == before) drawnChanges = DrawnChangeCount();
  }

 private:
  struct Watched {
    const Renderer* renderer;
    const GameObject* object;
    const Texture* texture;
    const Texture* override;
    uint64_t textureStamp;
    uint64_t overrideStamp;
    uint64_t transform;
    uint64_t signature;  // as FrameSignature::AddRenderer signs it
    Color tint;
    int sortingOrder;
    int layer;
    bool shown;  // on the camera's layers
    bool signedEveryFrame;  // not a mesh renderer: what it draws is not counted
  };
  bool Unchanged(const Camera& camera, const CameraPass& pass);
  void Take(const Camera& camera, const CameraPass& pass);

  std::vector<Watched> renderers;
  uint64_t structure = 0;
  const Engine* engine = nullptr;
  uint64_t drawnChanges = 0;
  uint32_t cullingMask = 0;
  Color background;
  bool valid = false;
  uint64_t generation = 0;
};

}  // namespace engine::render::detail
