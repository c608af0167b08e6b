#pragma once

#include <optional>

#include "engine/math/vector2.h"

// The primary pointer (finger 0, which the mouse also drives) as the picture reads it:
// the one place that turns input into a tap on the picture (numbered modes) or a stroke
// of paint (freestyle), with the guards both share: not while the palette strip is
// dragged, not with more than one finger, not over an interface element, not on the
// palette. The palette's views keep the two values below up to date.
class PicturePointer {
 public:
  // True from the beginning to the end of a drag on the palette strip (PaletteScroll).
  static inline bool paletteDragging = false;
  // The palette's top line in 1920-high canvas units (ColoringScreen::Ypos).
  static inline float paletteTop = 0;

  // Finger 0 this frame (the mouse reports as finger 0): whether there is one, where it
  // is and whether it is still down. The collider pointer events are fed from it.
  struct Finger {
    bool present = false;
    engine::Vector2 position;
    bool held = false;
  };
  static Finger PrimaryFinger();
  // Whether a screen point (pixels from the bottom) lies on the palette.
  static bool IsOnPalette(engine::Vector2 screen);
  // Where the primary pointer went down this frame, when that press is the picture's
  // (no palette drag, one finger at most, not over the interface); the palette line is
  // the press test's own.
  static std::optional<engine::Vector2> PressOnPicture();
  // Whether the primary pointer paints this frame: held, alone, no palette drag, not
  // over the interface and not on the palette.
  static bool PaintingAllowed();
};
