#include "app/UI/Screens/ColoringScreen.h"

#include "app/Managers/SVGManager.h"
#include "engine/core/log.h"

void ColoringScreen::PopulatePalette() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  paletteSize = manager ? static_cast<int>(manager->colorsList.size()) : 0;
}

void ColoringScreen::RemoveOverlay() { overlayShown = false; }

void ColoringScreen::OnBackButtonPress() {
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->OnBack();
}

void ColoringScreen::ShowTapContext(const std::string& text) { engine::Log::Info("[ColoringScreen] " + text); }
