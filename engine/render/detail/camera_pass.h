// Internal to engine/render: the camera pass in four steps: bind the target, collect
// what the camera sees of the frame's renderers, sort it, draw it. The renderers are
// gathered once per frame; the pointers it holds are valid until EndFrame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/matrix4x4.h"

namespace engine {
class Camera;
class Engine;
class GameObject;
class Material;
class Mesh;
class Renderer;
class RenderTexture;
}  // namespace engine

namespace engine::render::detail {

class Shaders;

// One renderer of the frame, with its place in the hierarchy walk.
struct Candidate {
  Renderer* renderer;
  int order;
};

// One renderer a camera draws, with what it draws and its depth in camera space.
struct DrawItem {
  Renderer* renderer;
  const Mesh* mesh;
  const Material* material;
  float distance;
  int order;
};

class CameraPass {
 public:
  explicit CameraPass(Shaders& shaders);
  ~CameraPass();
  CameraPass(const CameraPass&) = delete;
  CameraPass& operator=(const CameraPass&) = delete;

  // The enabled renderers in hierarchy order. The walk over the scenes is kept while
  // the engine's structure stamp stays (no component enabled or disabled, no object
  // attached, detached or reordered): pans, pinches and idle frames reuse it.
  void Gather();
  // The frame's renderers are let go; nothing is drawn until the next Gather.
  void EndFrame() { candidates.clear(); }
  const std::vector<Candidate>& Candidates() const { return candidates; }
  // The engine and structure stamp of the last walk (what a watch compares with).
  const Engine* GatheredBy() const { return gatheredBy; }
  uint64_t GatheredStamp() const { return gatheredStamp; }

  static bool OnCameraLayers(const Camera& camera, const GameObject& object);
  // The target's whole drawing framebuffer, bound with the state cameras draw in and
  // cleared as the camera asks; false when it has no framebuffer.
  static bool BindForCamera(RenderTexture& target, const Camera& camera);
  // The candidates on the camera's layers whose world bounds meet its view (or the
  // given half extents around it), in camera space, into Items().
  void CollectVisible(const Camera& camera, const Matrix4x4& view);
  void CollectVisible(const Camera& camera, const Matrix4x4& view, float halfWidth, float halfHeight);
  // Queue, then sorting order, then far to near, then hierarchy order.
  void SortItems();
  // Draws the sorted items; returns how many draw calls were made.
  int DrawItems(const Matrix4x4& viewProjection);
  std::vector<DrawItem>& Items() { return items; }

 private:
  Shaders& shaders;
  std::vector<Candidate> candidates;
  std::vector<DrawItem> items;
  std::shared_ptr<Material> defaultMesh;
  std::shared_ptr<Material> defaultSprite;
  std::vector<Candidate> gathered;
  uint64_t gatheredStamp = 0;
  const Engine* gatheredBy = nullptr;
};

}  // namespace engine::render::detail
