/*
 * Builds renderer objects from plain mesh and image data. CreateSprite makes the texture and the
 * mesh with the other methods here and hands both to Sprite::FromMesh; nothing is remembered
 * between calls.
 */
#include "engine/render/vector_graphics.h"

#include <cstring>

namespace engine {

void VectorGraphics::FillMesh(Mesh& mesh, const vector::MeshData& data) {
  std::vector<Vector2> uvs(data.uvs.size());
  for (size_t i = 0; i < uvs.size(); ++i) uvs[i] = {data.uvs[i].x, 1.0f - data.uvs[i].y};
  mesh.SetVertices(data.positions);
  mesh.SetColors(data.colors);
  mesh.SetUVs(std::move(uvs));
  mesh.SetTriangles(data.indices);
}

std::shared_ptr<Mesh> VectorGraphics::CreateMesh(const vector::MeshData& data) {
  auto mesh = Mesh::Create("Vector");
  FillMesh(*mesh, data);
  return mesh;
}

std::shared_ptr<Texture2D> VectorGraphics::CreateTexture(const vector::ImageData& image) {
  // The cast comes before the multiplication so that it is done in size_t and large dimensions do
  // not overflow int. A 2 x 2 image needs 16 bytes; one with fewer gets the white texture.
  bool valid = image.width > 0 && image.height > 0 &&
               image.pixels.size() >= static_cast<size_t>(image.width) * image.height * 4;
  if (!valid) return Texture2D::White();
  auto texture = Texture2D::Create(image.width, image.height, TextureFormat::RGBA32);
  size_t stride = static_cast<size_t>(image.width) * 4;
  auto pixels = texture->RawPixels();
  for (int y = 0; y < image.height; ++y)
    std::memcpy(pixels.data() + stride * y, image.pixels.data() + stride * (image.height - 1 - y), stride);
  texture->SetName("Gradient");
  texture->Apply();
  return texture;
}

std::shared_ptr<Sprite> VectorGraphics::CreateSprite(const vector::SpriteData& data, float pixelsPerUnit) {
  auto texture = CreateTexture(data.texture);
  return Sprite::FromMesh(CreateMesh(data.mesh), texture, data.rect, data.pivot, pixelsPerUnit);
}

}  // namespace engine
