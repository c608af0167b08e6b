#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/weak_ref.h"
#include "engine/input/input.h"

namespace engine {
class GameObject;
}
class ColoringScreen;

// The coloring part from the keyboard, on the coloring screen: digits pick a palette
// number (typed within a second they compose one: 1 then 2 is 12), Page Up / Page Down
// the previous or next unfinished one (freestyle: the previous or next swatch), + and -
// zoom, the arrows pan, H asks for a hint, Enter or Space fills the shape under the
// centre mark, Home glides back to the full view, Ctrl+Z / Ctrl+Shift+Z (Ctrl+Y) undo
// and redo in freestyle. Escape is the back key as everywhere. The picture is the
// interface focus's playfield: with a button focused (Tab), the arrows, Enter and
// Space belong to the focus. A centre mark shows while the keyboard drives.
class ColoringKeys : public engine::Component {
 public:
  static constexpr float kZoomStep = 1.25f;      // one + or - press
  static constexpr float kPanStep = 0.15f;       // share of the visible size per arrow press
  static constexpr float kDigitSeconds = 1.0f;   // digits closer together compose a number

  engine::Ref<ColoringScreen> screen;
  engine::Ref<engine::GameObject> centreMark;  // made on first need

  // Handles one key press as the frame would (tests call it; Update feeds it).
  void Handle(const engine::KeyPress& press);
  bool CentreMarkShown() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void PickNumber(int digit);
  void StepPalette(int direction);
  void FillAtCentre();
  void ShowCentreMark(bool shown);
  std::string typed;
  float typedAt = -100;
};
