// Internal to engine/render: one rectangle mesh showing a whole texture, drawn with
// whatever blending is set (the moving camera's picture and the overlay layer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Mesh;
struct Matrix4x4;
}  // namespace engine

namespace engine::render::detail {

class Shaders;

class TexturedQuad {
 public:
  explicit TexturedQuad(std::string name);
  ~TexturedQuad();
  TexturedQuad(const TexturedQuad&) = delete;
  TexturedQuad& operator=(const TexturedQuad&) = delete;

  // A white rectangle from (x0, y0) to (x1, y1) showing the whole texture.
  void Fill(float x0, float y0, float x1, float y1);
  bool Empty() const;
  // One draw under the matrix; false when there is no program, texture or geometry.
  bool Draw(Shaders& shaders, const Matrix4x4& mvp, uint32_t texture);

 private:
  std::shared_ptr<Mesh> mesh;
};

}  // namespace engine::render::detail
