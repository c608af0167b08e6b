// Internal to engine/render: what a screen frame would draw (the screen's size, each
// camera with its sorted draw list, the moving camera's content, the overlay's
// recording), signed as it is collected, so that a frame that signs like the last
// drawn one can leave the screen and the window as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/detail/camera_pass.h"
#include "engine/render/detail/signature.h"

namespace engine {
class Camera;
class Material;
class Mesh;
class Renderer;
}  // namespace engine

namespace engine::render::detail {

class FrameSignature {
 public:
  // Starts this frame's signature.
  void Begin() { value = kSignatureStart; }
  void Add(const void* bytes, size_t size) { AddToSignature(value, bytes, size); }
  // Everything of a camera's sorted list that reaches the pixels: the camera, then per
  // item the renderer as AddRenderer signs it.
  void AddCamera(const Camera& camera, const Matrix4x4& viewProjection, const std::vector<DrawItem>& items);
  // One renderer as drawn: the renderer, its mesh, material and textures with their
  // change stamps, its sorting order, tint and matrix.
  static void AddRenderer(uint64_t& into, const Renderer& renderer, const Mesh* mesh, const Material* material);

  // This frame signs as the last one kept.
  bool SameAsLast() const { return value == last; }
  // This frame is drawn: the next one is compared with it.
  void Keep() { last = value; }
  // The next frame is drawn whatever it signs.
  void Forget() { last = kSignatureStart; }

 private:
  uint64_t value = kSignatureStart;
  uint64_t last = kSignatureStart;
};

}  // namespace engine::render::detail
