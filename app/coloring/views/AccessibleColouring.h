#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

class ColoringScreen;

// The coloring screen's accessible colouring (AccessibilityPrefs): with the colour aid
// on, each palette button carries its number's symbol (ColourAidPattern) and so do the
// number labels of the selected number on the picture; with larger numbers on, every
// shown label is scaled up to at least kLargeLabelPixels tall on screen. It follows the
// palette, the selection, the zoom and the preferences each frame, redoing work only
// when one of them changed.
class AccessibleColouring : public engine::Component {
 public:
  static constexpr const char* kMarkName = "ColourAid";
  static constexpr float kMaxLabelScale = 3.0f;

  engine::Ref<ColoringScreen> screen;

  // Applies the current preferences now (tests, and after a change).
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void MarkPalette(bool on);
  void MarkLabels(bool on);
  void ScaleLabels(bool larger);
  engine::Subscription prefsListener;
  bool dirty = true;
  int markedPaletteSize = -1;
  int markedColor = -2;
  float scaledFor = -1;
  size_t labelCount = 0;
};
