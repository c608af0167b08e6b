/*
 * Holds the palette buttons and the state that the coloring engine sets on the screen, and passes
 * colour choices and back presses to SVGManager. PopulatePalette has to run after colorsList is
 * filled, because it makes one button per entry and a button's index serves as its colour number.
 * Disabling the screen destroys the buttons, so the palette must be populated again afterwards.
 */
#include "app/UI/Screens/ColoringScreen.h"

#include "app/Managers/SVGManager.h"
#include "app/UI/ColoringCamera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

void ColoringScreen::OnEnable() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  // Without a manager or camera no listener is added; PopulatePalette calls this again while the
  // subscription is inactive.
  if (ColoringCamera* camera = manager ? manager->cam.Get() : nullptr)
    movedListener = camera->OnCameraMoved.Add([this] { ShowSnapCenterButton(); });
}

void ColoringScreen::OnDisable() {
  movedListener.Reset();
  ClearButtons();
  progress = 0;
  won = false;
  snapCenterShown = false;
  overlayShown = true;
}

void ColoringScreen::Update() {
  if (engine::Input::GetKeyDown(engine::Key::Back)) OnBackButtonPress();
}

void ColoringScreen::ClearButtons() {
  // The references are weak, so a button that is already gone is skipped.
  for (auto& ref : buttons)
    if (PaletteButton* button = ref.Get()) engine::GameObject::Destroy(button->Object());
  buttons.clear();
}

void ColoringScreen::PopulatePalette() {
  // A later opening brings a palette of its own.
  if (!movedListener.Active()) OnEnable();
  ClearButtons();
  SVGManager* manager = SVGManager::InstanceOrNull();
  paletteSize = manager ? static_cast<int>(manager->colorsList.size()) : 0;
  for (int i = 0; i < paletteSize; ++i) {
    engine::GameObject* object = engine::GameObject::Create("PaletteButton_" + std::to_string(i), Object());
    auto* button = object->AddComponent<PaletteButton>();
    button->Setup(i);
    buttons.push_back(button->GetRef<PaletteButton>());
  }
}

PaletteButton* ColoringScreen::Button(int colorID) const {
  if (colorID < 0 || static_cast<size_t>(colorID) >= buttons.size()) return nullptr;
  return buttons[static_cast<size_t>(colorID)].Get();
}

void ColoringScreen::ChooseColor(int colorID) {
  PaletteButton* button = Button(colorID);
  if (!button) {
    if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->UpdateCurrentColor(colorID);
    return;
  }
  // Returns before the others are unselected, so pressing a finished colour leaves the current
  // selection alone.
  if (button->done || button->selected) return;
  for (auto& ref : buttons)
    if (PaletteButton* other = ref.Get()) other->Unselect();
  button->Select();
}

void ColoringScreen::RemoveOverlay() { overlayShown = false; }

void ColoringScreen::OnBackButtonPress() {
  ++backPresses;
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->OnBack();
}

void ColoringScreen::ShowTapContext(const std::string& text) {
  lastTapContext = text;
  ++tapContextCount;
  engine::Log::Info("[ColoringScreen] " + text);
}

void ColoringScreen::SetProgress(int value) { progress = value; }

void ColoringScreen::SetButtonComplete(int colorID, bool isHideDelay) {
  if (PaletteButton* button = Button(colorID)) button->SetComplete(isHideDelay);
  // Restoring passes false, so colours finished earlier do not move the selection while they are
  // marked.
  if (isHideDelay && autoNextColor) SelectNextPaletteButton(colorID);
}

// Searches upwards from colorID first, then downwards. With five buttons, finishing 2 when 3 and 4
// are done tries 1, then 0. If every other button is done, choose is not called and SVGManager
// keeps its current colour.
void ColoringScreen::SelectNextPaletteButton(int colorID) {
  auto choose = [this](int index) {
    // Clears the old selection first, since Select does nothing on a button still marked selected.
    for (auto& ref : buttons)
      if (PaletteButton* other = ref.Get()) other->Unselect();
    if (PaletteButton* button = Button(index)) button->Select();
  };
  for (int i = colorID + 1; i < static_cast<int>(buttons.size()); ++i)
    if (PaletteButton* button = Button(i); button && !button->done) return choose(i);
  for (int i = colorID - 1; i >= 0; --i)
    if (PaletteButton* button = Button(i); button && !button->done) return choose(i);
}

void ColoringScreen::ShowSnapCenterButton() { snapCenterShown = true; }

void ColoringScreen::DisableSnapCenterButton() { snapCenterShown = false; }

void ColoringScreen::ActivateWon() { won = true; }
