#pragma once

#include <memory>
#include <string>

#include "app/ui-kit/DesignTokens.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
class DesktopShareSheet;
}

// The three kinds of button: the one main action, the others, and the one that
// destroys something (each a face colour and a label colour from the design tokens).
enum class ButtonStyle { Primary, Secondary, Destructive };

// Builders for the elements the templates are made of, with the look read from
// DesignTokens (the colour and size names below are kept as its short forms).
class UIFactory {
 public:
  // Colours.
  // A colour written as "#RRGGBB" or "#RRGGBBAA" in the prefabs; white if it does not parse.
  static engine::Color Html(const char* text);
  static engine::Color Accent() { return DesignTokens::Accent(); }
  static engine::Color Ink() { return DesignTokens::Ink(); }
  static engine::Color SoftInk() { return DesignTokens::SoftInk(); }
  static engine::Color Panel() { return DesignTokens::Panel(); }
  static engine::Color Backdrop() { return DesignTokens::Backdrop(); }
  static engine::Color Dim() { return DesignTokens::Dim(); }
  static constexpr float kTitleSize = DesignTokens::kTitleSize;
  static constexpr float kHeadingSize = DesignTokens::kHeadingSize;
  static constexpr float kBodySize = DesignTokens::kBodySize;
  static constexpr float kCaptionSize = DesignTokens::kCaptionSize;
  static constexpr int kPanelRadius = DesignTokens::kPanelRadius;
  static constexpr int kButtonRadius = DesignTokens::kButtonRadius;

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
  // A button of one of the three styles, and the restyling of a button made above.
  static engine::GameObject* StyledButton(const std::string& name, engine::GameObject* parent,
                                          const std::string& label, ButtonStyle style);
  static void ApplyButtonStyle(engine::GameObject& button, ButtonStyle style);
  static engine::Color ButtonFace(ButtonStyle style);
  static engine::Color ButtonLabel(ButtonStyle style);
  // A read-only progress bar (a rounded track with the accent fill growing with the
  // value) on an element named name; place the element yourself.
  // Mirrors an element with a direction (a back button, a row of tabs) when the player's
  // language reads right to left; pictures are never passed here.
  static void MirrorForReading(engine::GameObject* element);
  // A progress bar; it fills from the right in a right-to-left language.
  static engine::ui::Slider* ProgressBar(const std::string& name, engine::GameObject* parent, int radius);
  // The desktop share sheet in the game's look (tokens: faces, ink, radii, bold labels).
  static std::shared_ptr<engine::DesktopShareSheet> StyledDesktopShareSheet();
  // A full-screen screen-space canvas root.
  static void MakeCanvas(engine::GameObject& root, int sortingOrder);
};
