/*
 * Builds sprites: Create() turns a pixel rectangle into a quad with uvs and passes it to
 * FromMesh(), which fills in the object for either kind of geometry.
 */
#include "engine/render/sprite.h"

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  // Written as a negated comparison so that NaN is refused too.
  if (!texture || rect.width <= 0 || rect.height <= 0 || !(pixelsPerUnit > 0)) {
    Log::Error("[Render] Sprite::Create needs a texture, a non-empty rect and positive pixels per unit");
    return nullptr;
  }
  float w = rect.width / pixelsPerUnit, h = rect.height / pixelsPerUnit;
  // A 200 x 100 rect at 100 pixels per unit with a centred pivot spans (-1, -0.5) to (1, 0.5).
  float x0 = -pivot.x * w, y0 = -pivot.y * h;
  float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
  // The uvs are fixed here from the texture's present size; resizing the texture later does not
  // update them.
  float u0 = rect.x / tw, v0 = rect.y / th, u1 = rect.XMax() / tw, v1 = rect.YMax() / th;
  auto mesh = Mesh::Create("Sprite");
  mesh->SetVertices({{x0, y0, 0}, {x0 + w, y0, 0}, {x0 + w, y0 + h, 0}, {x0, y0 + h, 0}});
  mesh->SetUVs({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return FromMesh(std::move(mesh), std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::FromMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Texture> texture, Rect rect,
                                         Vector2 pivot, float pixelsPerUnit) {
  auto sprite = std::make_shared<Sprite>();
  // A sprite always gets a mesh, empty if need be, because GetBounds() dereferences it unchecked.
  sprite->mesh = mesh ? std::move(mesh) : Mesh::Create("Sprite");
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  sprite->pivot = pivot;
  sprite->pixelsPerUnit = pixelsPerUnit;
  return sprite;
}

}  // namespace engine
