// Shows a texture (a picture, a render texture) over the rectangle, through uvRect.
#pragma once

#include <memory>

#include "engine/ui/graphic.h"

namespace engine::ui {

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture>& GetTexture() const { return texture; }
  void SetTexture(std::shared_ptr<Texture> value) { texture = std::move(value); }
  Rect UVRect() const { return uvRect; }
  void SetUVRect(Rect value) {
    uvRect = value;
    SetVerticesDirty();
  }
  const Texture* MainTexture() const override { return texture.get(); }

 protected:
  void Populate(UIMesh& mesh, const Rect& rect, float) override { mesh.AddQuad(rect, uvRect); }

 private:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};
};

}  // namespace engine::ui
