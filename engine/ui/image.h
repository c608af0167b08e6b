// A coloured rectangle, optionally showing a sprite: stretched (Simple), nine-sliced
// with fixed corners (Sliced, for rounded panels), or partly filled (Filled: a bar or
// a radial meter that sweeps fillAmount of a turn from fillOrigin).
#pragma once

#include <memory>

#include "engine/ui/graphic.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Sprite borders in sprite pixels that stay unscaled when an image is sliced.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
};

class Image : public Graphic {
 public:
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
  void SetSprite(std::shared_ptr<Sprite> value, SpriteBorder spriteBorder = {});
  ImageType Type() const { return type; }
  void SetType(ImageType value);
  // Canvas units per sprite pixel of the sliced borders.
  void SetBorderScale(float value);
  void SetPreserveAspect(bool value);

  FillMethod GetFillMethod() const { return fillMethod; }
  void SetFillMethod(FillMethod value);
  float FillAmount() const { return fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float value);
  // Radial: 0 bottom, 1 right, 2 top, 3 left. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  void SetFillOrigin(int value);
  void SetFillClockwise(bool value);

  const Texture* MainTexture() const override;

 protected:
  void Populate(UIMesh& mesh, const Rect& rect, float pixelScale) override;

 private:
  Rect SpriteUV() const;
  void PopulateSliced(UIMesh& mesh, const Rect& rect) const;
  void PopulateFilled(UIMesh& mesh, const Rect& rect) const;

  std::shared_ptr<Sprite> sprite;
  SpriteBorder border;
  ImageType type = ImageType::Simple;
  float borderScale = 1.0f;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;
  int fillOrigin = 2;
  bool fillClockwise = true;
};

}  // namespace engine::ui
