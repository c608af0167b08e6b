#pragma once

#include "engine/math/color.h"

// The game's visual language in one place: palette, type scale, spacing, corner radii,
// elevation and motion times. Every template reads its look from here (through
// UIFactory's builders or directly), so a colour or a size changes everywhere at once.
// Sizes are reference canvas units (the 1080 x 1920 layout); times are seconds.
class DesignTokens {
 public:
  // ---- palette ----
  static engine::Color Accent();       // the app's violet: primary buttons, chosen tabs, fills
  static engine::Color AccentDeep();   // violet text on light faces (secondary buttons, links)
  static engine::Color AccentSoft();   // light violet faces: secondary buttons, tracks, chips
  static engine::Color Ink();          // titles and body text
  static engine::Color SoftInk();      // secondary text, captions
  static engine::Color OnAccent();     // text on accent and destructive faces
  static engine::Color Panel();        // cards, sheets, dialogs
  static engine::Color Backdrop();     // screen background
  static engine::Color Line();         // hairlines, grips, switch tracks when off
  static engine::Color Danger();       // destructive actions
  static engine::Color Success();      // done marks, the online dot
  static engine::Color Warning();      // the caution sign
  static engine::Color Disabled();     // faces and icons of controls that cannot act now
  static engine::Color Dim();          // the dimming layer behind dialogs and sheets
  static engine::Color Shadow();       // the tint of soft shadows
  static engine::Color ToastFace();    // the dark chip of toasts and short messages

  // ---- type scale ----
  static constexpr float kTitleSize = 64;    // screen and dialog titles
  static constexpr float kHeadingSize = 52;  // button labels, section heads
  static constexpr float kBodySize = 44;     // body text, list rows
  static constexpr float kCaptionSize = 34;  // captions, pills, badges
  static constexpr float kSmallSize = 28;    // the smallest a best-fit text may shrink to

  // ---- spacing (a 8-unit grid) ----
  static constexpr float kSpaceXS = 8;
  static constexpr float kSpaceS = 16;
  static constexpr float kSpaceM = 24;
  static constexpr float kSpaceL = 40;
  static constexpr float kSpaceXL = 56;
  static constexpr float kSpaceXXL = 80;

  // ---- corner radii ----
  static constexpr int kRadiusSmall = 16;   // chips, small cards
  static constexpr int kRadiusMedium = 32;  // list rows, sheet entries
  static constexpr int kPanelRadius = 48;   // dialogs, cards, sheets
  static constexpr int kButtonRadius = 56;  // buttons
  static constexpr int kPillRadius = 48;    // tab pills, the progress pill

  // ---- control sizes ----
  static constexpr float kButtonHeight = 140;  // dialog and screen buttons
  static constexpr float kSwitchWidth = 150;   // a settings switch's track
  static constexpr float kSwitchHeight = 84;

  // ---- elevation (soft shadows) ----
  static constexpr int kShadowBlur = 28;         // cards and dialogs
  static constexpr int kShadowBlurLow = 16;      // buttons, swatches
  static constexpr float kShadowAlpha = 0.22f;   // cards and dialogs
  static constexpr float kShadowAlphaLow = 0.14f;

  // ---- motion ----
  static constexpr float kMotionFast = 0.15f;   // presses, switch knobs, a wrong tap's shake
  static constexpr float kMotionBase = 0.25f;   // dialogs in and out
  static constexpr float kMotionSlow = 0.4f;    // crossfades, the "done" moment
  static constexpr float kToastSeconds = 2.5f;  // how long a toast stays

  // ---- placement ----
  // A toast's upper edge below the screen's top: under the gallery's header and tabs
  // (300) and the coloring part's top bar and info button (318), so it covers no control.
  static constexpr float kToastTop = 340;
};
