/*
 * Converts SVG coordinates to world units; WorldPoint shifts and flips y, while HalfSize only
 * scales, as a size has no position.
 */
#include "app/coloring/PictureFrame.h"

#include "app/artwork/SVGUtils.h"

engine::Vector2 PictureFrame::WorldPoint(engine::Vector2 svgPoint) {
  constexpr float k = kContainerOffset;
  // SVG (0, 0) gives (-2.56, 2.56).
  return {svgPoint.x / SVGUtils::kPixelsPerUnit - k, k - svgPoint.y / SVGUtils::kPixelsPerUnit};
}

engine::Vector2 PictureFrame::Centre(const engine::Rect& viewBox) { return WorldPoint(viewBox.Center()); }

engine::Vector2 PictureFrame::HalfSize(const engine::Rect& viewBox) {
  return {viewBox.width * 0.5f / SVGUtils::kPixelsPerUnit, viewBox.height * 0.5f / SVGUtils::kPixelsPerUnit};
}
