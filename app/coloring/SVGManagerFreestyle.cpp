// SVGManager: freestyle (the chosen colour, undo and redo, saving the colours).
#include "app/coloring/SVGManager.h"

#include <algorithm>

#include "app/artwork/SVGUtils.h"
#include "app/coloring/SVGShape.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"

// ---- freestyle ----

void SVGManager::ActivateFreeColor(const engine::Ref<FreeColor>& swatch) { currentFreeColor = swatch; }

void SVGManager::AddToHistory(int shapeID) {
  playerCashArt.coloredShapes.push_back(shapeID);
  playerCashArt.freestyleColor.push_back(SVGUtils::ColorToHex(freestyleColor));
  if (playerCashArt.coloredShapes.size() > kHistoryLength) {
    playerCashArt.coloredShapes.erase(playerCashArt.coloredShapes.begin());
    playerCashArt.freestyleColor.erase(playerCashArt.freestyleColor.begin());
  }
  currentCash = static_cast<int>(playerCashArt.coloredShapes.size());
}

SVGShape* SVGManager::ShapeById(int id) const {
  for (const auto& ref : shapes)
    if (SVGShape* shape = ref.Get(); shape && shape->shapeID == id) return shape;
  return nullptr;
}

void SVGManager::Undo() {
  const std::vector<int>& ids = playerCashArt.coloredShapes;
  if (ids.empty() || currentCash <= 0) return;
  currentCash -= 1;
  int id = ids[static_cast<size_t>(currentCash)];
  SVGShape* shape = ShapeById(id);
  if (!shape) return;
  shape->ClearColor();
  for (int j = currentCash - 1; j >= 0; --j) {
    if (ids[static_cast<size_t>(j)] != id) continue;
    if (std::optional<engine::Color> color = SVGUtils::HexToColor(playerCashArt.freestyleColor[static_cast<size_t>(j)]))
      shape->SetColor(*color);
    break;
  }
}

void SVGManager::Redo() {
  const std::vector<int>& ids = playerCashArt.coloredShapes;
  if (ids.empty() || currentCash >= static_cast<int>(ids.size())) return;
  SVGShape* shape = ShapeById(ids[static_cast<size_t>(currentCash)]);
  std::optional<engine::Color> color = SVGUtils::HexToColor(playerCashArt.freestyleColor[static_cast<size_t>(currentCash)]);
  if (shape && color) shape->SetColor(*color);
  currentCash += 1;
}

void SVGManager::SaveFreestyleColors() {
  std::vector<int>& ids = playerArtdata.coloredShapes;
  std::vector<std::string>& colors = playerArtdata.freestyleColor;
  // The two lists travel in step; a damaged record is brought back in line first.
  if (colors.size() < ids.size()) colors.resize(ids.size(), SVGUtils::ColorToHex(engine::Color::White()));
  for (const auto& ref : shapes) {
    SVGShape* shape = ref.Get();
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
  SVG::Utils::SerializeAndSave(playerArtdata, HdWallpaperExtension::PlayerName(svgFileName, true));
}
