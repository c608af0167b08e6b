/*
 * Keeps a four-vertex mesh and draws it with the textured shader. Fill changes only the mesh; the
 * upload to the GPU happens inside Draw, through GpuMesh::Prepare, so the GL context must be
 * current for Draw. The framebuffer and viewport stay as the caller set them.
 */
#include "engine/render/detail/textured_quad.h"

#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/render/detail/gl.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/mesh.h"

namespace engine::render::detail {

TexturedQuad::TexturedQuad(std::string name) : mesh(Mesh::Create(std::move(name))) {}

TexturedQuad::~TexturedQuad() = default;

void TexturedQuad::Fill(float x0, float y0, float x1, float y1) {
  mesh->SetVertices({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
  mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetColors(std::vector<Color>(4, Color::White()));
  // Comes after SetVertices, because SetTriangles refuses an index at or above the current vertex
  // count.
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
}

bool TexturedQuad::Empty() const { return mesh->Triangles().empty(); }

bool TexturedQuad::Draw(Shaders& shaders, const Matrix4x4& mvp, uint32_t texture) {
  const ShaderProgram& program = shaders.For(ShaderKind::Textured);
  GpuMesh& gpu = mesh->Gpu();
  // Prepare is tested last, so nothing is uploaded when the program or texture is absent.
  if (!program.program || !texture || !gpu.Prepare(*mesh)) return false;
  glUseProgram(program.program);
  glUniformMatrix4fv(program.mvp, 1, GL_FALSE, &mvp.m[0][0]);
  glUniform4f(program.color, 1, 1, 1, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(gpu.VertexArray());
  glDrawElements(GL_TRIANGLES, gpu.IndexCount(), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  glUseProgram(0);
  return true;
}

}  // namespace engine::render::detail
