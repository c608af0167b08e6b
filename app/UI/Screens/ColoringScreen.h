#pragma once

#include <string>
#include <vector>

#include "app/UI/Misc/PaletteButton.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

// The coloring screen: palette, progress, hint and back buttons over the picture.
// This form holds what the coloring engine calls: the palette buttons with their
// meters and finished colours (automatic advance to the next colour), the percentage,
// the won state, the snap-to-centre flag and the tap-context message; the palette's
// look, the overlay animation and the buttons' templates join it with the screen work.
class ColoringScreen : public engine::Component {
 public:
  // The palette's top line in 1920-high canvas units: presses below it are on the palette.
  static inline float Ypos = 0;

  bool autoNextColor = true;
  std::vector<engine::Ref<PaletteButton>> buttons;

  // One palette button per entry of SVGManager's colorsList.
  void PopulatePalette();
  const std::vector<engine::Ref<PaletteButton>>& PaletteButtons() const { return buttons; }
  // The button of a colour number, or null.
  PaletteButton* Button(int colorID) const;
  // Chooses a colour as a press on its button does (a finished or selected colour
  // stays as it is); without a palette the colour is selected directly.
  void ChooseColor(int colorID);
  // Fades out the loading overlay.
  void RemoveOverlay();
  // Saves and leaves for the main part.
  void OnBackButtonPress();
  // Shows a tap-context message for 2.5 s when the screen allows it.
  void ShowTapContext(const std::string& text);
  void SetProgress(int value);
  // A colour is finished; during play (isHideDelay) with automatic advance.
  void SetButtonComplete(int colorID, bool isHideDelay);
  // Selects the next unfinished colour after colorID, else the last one before it.
  void SelectNextPaletteButton(int colorID);
  void ShowSnapCenterButton();
  void DisableSnapCenterButton();
  void ActivateWon();

  // What the calls above have done so far, for inspection and tests.
  int paletteSize = 0;
  bool overlayShown = true;
  int progress = 0;
  bool won = false;
  bool snapCenterShown = false;
  std::string lastTapContext;
  int tapContextCount = 0;
  int backPresses = 0;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ClearButtons();
  engine::Subscription movedListener;
};
