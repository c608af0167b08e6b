#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

// The interface's look in one place (colours, type scale, corner radii) and builders
// for the elements the templates are made of.
class UIFactory {
 public:
  // Colours.
  // A colour written as "#RRGGBB" or "#RRGGBBAA" in the prefabs; white if it does not parse.
  static engine::Color Html(const char* text);
  static engine::Color Accent();      // "#C17DC8", the app's violet
  static engine::Color Ink();         // body and title text
  static engine::Color SoftInk();     // secondary text
  static engine::Color Panel();       // panels and cards
  static engine::Color Backdrop();    // screen background
  static engine::Color Dim();         // the dimming layer behind popups
  // Type scale, in reference canvas units (1080 x 1920).
  static constexpr float kTitleSize = 64;
  static constexpr float kHeadingSize = 52;
  static constexpr float kBodySize = 44;
  static constexpr float kCaptionSize = 34;
  static constexpr int kPanelRadius = 48;
  static constexpr int kButtonRadius = 56;

  // An empty element with a rectangle.
  static engine::GameObject* Element(const std::string& name, engine::GameObject* parent);
  static engine::ui::Image* Image(const std::string& name, engine::GameObject* parent, engine::Color color);
  // A rounded panel with a soft shadow under it (the shadow is a sibling before it).
  static engine::ui::Image* RoundedPanel(const std::string& name, engine::GameObject* parent, engine::Color color,
                                         int radius, bool shadow);
  static engine::ui::Text* Label(const std::string& name, engine::GameObject* parent, const std::string& text,
                                 float size, engine::Color color, bool bold = false);
  // A rounded button with press feedback and a centred label as its first child.
  static engine::GameObject* Button(const std::string& name, engine::GameObject* parent, const std::string& label,
                                    engine::Color color);
  // Makes an existing object such a button.
  static void MakeButtonOn(engine::GameObject& object, const std::string& label, engine::Color color);
  // A read-only progress bar (a rounded track with the accent fill growing with the
  // value) on an element named name; place the element yourself.
  // Mirrors an element with a direction (a back button, a row of tabs) when the player's
  // language reads right to left; pictures are never passed here.
  static void MirrorForReading(engine::GameObject* element);
  // A progress bar; it fills from the right in a right-to-left language.
  static engine::ui::Slider* ProgressBar(const std::string& name, engine::GameObject* parent, int radius);
  // A full-screen screen-space canvas root.
  static void MakeCanvas(engine::GameObject& root, int sortingOrder);
};
