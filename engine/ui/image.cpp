/*
 * Builds the mesh of an image as one quad, up to nine quads or a fan, depending on its type.
 * Setters store a value and mark the geometry dirty; the base class then calls Populate at the
 * next GetMesh, which picks the path. All paths start from SpriteUV, the sprite's part of its
 * texture, or the full 0..1 range without a sprite.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine::ui {

// The border is replaced along with the sprite: leaving out the second argument resets it to zero.
void Image::SetSprite(std::shared_ptr<Sprite> value, SpriteBorder spriteBorder) {
  sprite = std::move(value);
  border = spriteBorder;
  SetVerticesDirty();
}
void Image::SetType(ImageType value) {
  type = value;
  SetVerticesDirty();
}
void Image::SetBorderScale(float value) {
  borderScale = value;
  SetVerticesDirty();
}
void Image::SetPreserveAspect(bool value) {
  preserveAspect = value;
  SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod value) {
  fillMethod = value;
  SetVerticesDirty();
}
void Image::SetFillAmount(float value) {
  value = Mathf::Clamp01(value);
  // Compared after clamping, so setting 1.2 on a full image keeps the mesh.
  if (value == fillAmount) return;
  fillAmount = value;
  SetVerticesDirty();
}
void Image::SetFillOrigin(int value) {
  fillOrigin = value;
  SetVerticesDirty();
}
void Image::SetFillClockwise(bool value) {
  fillClockwise = value;
  SetVerticesDirty();
}

const Texture* Image::MainTexture() const { return sprite ? sprite->GetTexture().get() : nullptr; }

// Divides the sprite's pixel rectangle by the texture size: 32 x 32 at (64, 0) in a 256 x 128
// texture gives (0.25, 0, 0.125, 0.25).
Rect Image::SpriteUV() const {
  if (!sprite || !sprite->GetTexture()) return {0, 0, 1, 1};
  const Texture& t = *sprite->GetTexture();
  float w = static_cast<float>(std::max(1, t.Width())), h = static_cast<float>(std::max(1, t.Height()));
  Rect r = sprite->GetRect();
  return {r.x / w, r.y / h, r.width / w, r.height / h};
}

void Image::Populate(UIMesh& mesh, const Rect& rect, float) {
  // Without a sprite there is nothing to slice, so a Sliced image falls through to the plain quad.
  // Only that last path heeds preserveAspect.
  if (type == ImageType::Sliced && sprite) return PopulateSliced(mesh, rect);
  if (type == ImageType::Filled) return PopulateFilled(mesh, rect);
  Rect area = rect;
  if (preserveAspect && sprite && sprite->GetRect().height > 0 && rect.height > 0) {
    float spriteAspect = sprite->GetRect().width / sprite->GetRect().height;
    float rectAspect = rect.width / rect.height;
    // The wider shape decides which side is kept. A 200 x 100 sprite in a 100 x 100 rectangle
    // keeps width 100, gets height 50 and moves up 25 to stay centred.
    if (spriteAspect > rectAspect) {
      float h = rect.width / spriteAspect;
      area = {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
    } else {
      float w = rect.height * spriteAspect;
      area = {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
    }
  }
  mesh.AddQuad(area, SpriteUV());
}

void Image::PopulateSliced(UIMesh& mesh, const Rect& rect) const {
  Rect uv = SpriteUV();
  Rect px = sprite->GetRect();
  // Corners shrink together when the rectangle is smaller than both borders.
  float bl = border.left * borderScale, br = border.right * borderScale;
  float bb = border.bottom * borderScale, bt = border.top * borderScale;
  float fitX = bl + br > rect.width && bl + br > 0 ? rect.width / (bl + br) : 1.0f;
  float fitY = bb + bt > rect.height && bb + bt > 0 ? rect.height / (bb + bt) : 1.0f;
  // One factor for both axes keeps the corners' proportions. Borders of 30 + 30 in a width of 40
  // give 2/3, so each becomes 20 and the middle column vanishes.
  float fit = std::min(fitX, fitY);
  bl *= fit, br *= fit, bb *= fit, bt *= fit;
  float xs[4] = {rect.XMin(), rect.XMin() + bl, rect.XMax() - br, rect.XMax()};
  float ys[4] = {rect.YMin(), rect.YMin() + bb, rect.YMax() - bt, rect.YMax()};
  // The uv cuts use the unscaled borders, so a shrunken or enlarged corner still shows its whole
  // corner of the sprite.
  float us[4] = {uv.XMin(), uv.XMin() + uv.width * border.left / px.width,
                 uv.XMax() - uv.width * border.right / px.width, uv.XMax()};
  float vs[4] = {uv.YMin(), uv.YMin() + uv.height * border.bottom / px.height,
                 uv.YMax() - uv.height * border.top / px.height, uv.YMax()};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      // Skips cells without area, such as those of a zero border.
      if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
      mesh.AddQuad(Rect::MinMax({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}),
                   Rect::MinMax({us[x], vs[y]}, {us[x + 1], vs[y + 1]}));
    }
}

void Image::PopulateFilled(UIMesh& mesh, const Rect& rect) const {
  Rect uv = SpriteUV();
  if (fillAmount <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Rect area = rect;
    if (fillMethod == FillMethod::Horizontal) {
      area.width *= fillAmount;
      if (fillOrigin == 1) area.x = rect.XMax() - area.width;
    } else {
      area.height *= fillAmount;
      if (fillOrigin == 1) area.y = rect.YMax() - area.height;
    }
    // Crops the uv by the same share as the area, so the sprite is uncovered rather than squeezed.
    // At 0.25 from the right in a width of 200, the area starts at 150 and u runs from 0.75 to 1.
    Rect areaUV{uv.x + (area.x - rect.x) / rect.width * uv.width, uv.y + (area.y - rect.y) / rect.height * uv.height,
                uv.width * area.width / rect.width, uv.height * area.height / rect.height};
    mesh.AddQuad(area, areaUV);
    return;
  }
  // Radial: a fan from the centre over the part of the rectangle the sweep covers.
  // Angles are measured clockwise from the origin direction when fillClockwise.
  static constexpr float kOriginAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  float start = kOriginAngles[std::clamp(fillOrigin, 0, 3)] * Mathf::Deg2Rad;
  // Angles grow counter-clockwise with y up, so a clockwise sweep is negative. A quarter from the
  // top runs from 90 to 0 degrees; in a square its fan is the centre, top middle, top right corner
  // and right middle.
  float sweep = fillAmount * 2 * Mathf::PI * (fillClockwise ? -1.0f : 1.0f);
  Vector2 c = rect.Center();
  float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
  auto onBorder = [&](float a) {
    float dx = std::cos(a), dy = std::sin(a);
    // Stretches the unit direction until it meets the nearer side. With half sizes 100 and 50 at
    // 45 degrees, s is about 70.7 and the point lies (50, 50) from the centre. The small minimum
    // avoids dividing by zero in a flat rectangle.
    float s = 1.0f / std::max(std::fabs(dx) / std::max(hw, 1e-6f), std::fabs(dy) / std::max(hh, 1e-6f));
    return Vector2{c.x + dx * s, c.y + dy * s};
  };
  std::vector<float> angles{start};
  // The rectangle's corners inside the sweep keep the outline exact.
  float cornerAngles[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
  std::vector<float> inner;
  for (float ca : cornerAngles) {
    // The corner's distance from start in the direction of the sweep. fmod keeps the sign, so a
    // negative result gets a full turn added: from the top of a square, the top right corner is at
    // 45 degrees clockwise but 315 counter-clockwise.
    float rel = (ca - start) * (fillClockwise ? -1.0f : 1.0f);
    rel = std::fmod(rel, 2 * Mathf::PI);
    if (rel < 0) rel += 2 * Mathf::PI;
    // Strict limits leave out a corner that coincides with the start or end, which is added
    // anyway.
    if (rel > 0 && rel < std::fabs(sweep)) inner.push_back(rel);
  }
  // The corners are listed by angle, not from start, and the outline must follow the sweep.
  std::sort(inner.begin(), inner.end());
  for (float rel : inner) angles.push_back(start + rel * (fillClockwise ? -1.0f : 1.0f));
  angles.push_back(start + sweep);
  std::vector<Vector2> points{c};
  for (float a : angles) points.push_back(onBorder(a));
  // Starts at the second point because the centre has to stay first.
  if (!fillClockwise) std::reverse(points.begin() + 1, points.end());  // keep one winding
  mesh.AddFan(points, rect, uv);
}

}  // namespace engine::ui
