// SVGManager: freestyle (the chosen colour, undo and redo, saving the colours).
#include "app/coloring/SVGManager.h"

#include <algorithm>

#include "app/artwork/SVGUtils.h"
#include "app/coloring/SVGShape.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"

// ---- freestyle ----

void SVGManager::ActivateFreeColor(const engine::Ref<FreeColor>& swatch) { chosenSwatch = swatch; }

// Records one stroke as a shape number and a hex colour at the same index of two parallel lists.
// The position ends up equal to the count, which means every entry is applied and Redo has nothing
// to do.
void SVGManager::AddToHistory(int shapeID) {
  paintHistory.coloredShapes.push_back(shapeID);
  paintHistory.freestyleColor.push_back(SVGUtils::ColorToHex(freestyleColor));
  // Both lists drop their oldest entry together; trimming only one would pair each shape with its
  // neighbour's colour.
  if (paintHistory.coloredShapes.size() > kHistoryLength) {
    paintHistory.coloredShapes.erase(paintHistory.coloredShapes.begin());
    paintHistory.freestyleColor.erase(paintHistory.freestyleColor.begin());
  }
  paintHistoryPosition = static_cast<int>(paintHistory.coloredShapes.size());
}

// Walks the list in order and skips dead references. Null means that no live shape has the number,
// so Undo and Redo test the result before using it.
SVGShape* SVGManager::ShapeById(int id) const {
  for (const auto& ref : shapes)
    if (SVGShape* shape = ref.Get(); shape && shape->shapeID == id) return shape;
  return nullptr;
}

void SVGManager::Undo() {
  const std::vector<int>& ids = paintHistory.coloredShapes;
  if (ids.empty() || paintHistoryPosition <= 0) return;
  // The position is one past the last applied entry, so it steps back first and then indexes the
  // stroke to undo.
  paintHistoryPosition -= 1;
  int id = ids[static_cast<size_t>(paintHistoryPosition)];
  SVGShape* shape = ShapeById(id);
  if (!shape) return;
  shape->ClearColor();
  // The shape goes back to its previous stroke, if the history still holds one. With entries (4,
  // red), (7, blue), (4, green) and position 3, undoing green clears shape 4, passes over 7 and
  // paints red.
  for (int j = paintHistoryPosition - 1; j >= 0; --j) {
    if (ids[static_cast<size_t>(j)] != id) continue;
    if (std::optional<engine::Color> color = SVGUtils::HexToColor(paintHistory.freestyleColor[static_cast<size_t>(j)]))
      shape->SetColor(*color);
    break;
  }
}

void SVGManager::Redo() {
  const std::vector<int>& ids = paintHistory.coloredShapes;
  if (ids.empty() || paintHistoryPosition >= static_cast<int>(ids.size())) return;
  SVGShape* shape = ShapeById(ids[static_cast<size_t>(paintHistoryPosition)]);
  std::optional<engine::Color> color = SVGUtils::HexToColor(paintHistory.freestyleColor[static_cast<size_t>(paintHistoryPosition)]);
  if (shape && color) shape->SetColor(*color);
  // The position advances even when the shape or its colour could not be found, so one unusable
  // entry does not block the later ones.
  paintHistoryPosition += 1;
}

void SVGManager::SaveFreestyleColors() {
  std::vector<int>& ids = progressRecord.coloredShapes;
  std::vector<std::string>& colors = progressRecord.freestyleColor;
  // The two lists travel in step; a damaged record is brought back in line first.
  if (colors.size() < ids.size()) colors.resize(ids.size(), SVGUtils::ColorToHex(engine::Color::White()));
  for (const auto& ref : shapes) {
    SVGShape* shape = ref.Get();
    // A transparent black baseColor means nothing was painted in this visit; skipping the shape
    // leaves any colour recorded for it earlier untouched.
    if (!shape || shape->baseColor.SqrDistance(engine::Color::Clear()) < 9.9999994e-11f) continue;
    std::string hex = SVGUtils::ColorToHex(shape->baseColor);
    auto it = std::find(ids.begin(), ids.end(), shape->shapeID);
    if (it != ids.end()) {
      colors[static_cast<size_t>(it - ids.begin())] = hex;
    } else {
      ids.push_back(shape->shapeID);
      colors.push_back(hex);
    }
  }
  SaveProgress(true);
}
