/*
 * Builds interface elements in layers: Element makes an object with its rectangle, Image and Label
 * add one component to it, and panels, buttons and progress bars are put together from those.
 * Colours and sizes come from the design tokens, and callers place the result. Child names matter
 * here: the "Text" child of a button and the "Shadow" suffix of a panel are how later code finds
 * those parts.
 */
#include "app/ui-kit/UIFactory.h"

#include "app/ui-kit/UIButtonScale.h"
#include "engine/device/translations.h"
#include "engine/device/desktop_share_sheet.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/easing.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rounded_sprites.h"

namespace {
// The shadow sprite and its border must be made with the same blur, or the slices would not match
// the picture.
constexpr int kShadowBlur = DesignTokens::kShadowBlur;
}  // namespace

engine::Color UIFactory::Html(const char* text) {
  return engine::Color::TryParseHtmlString(text).value_or(engine::Color::White());
}

engine::GameObject* UIFactory::Element(const std::string& name, engine::GameObject* parent) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  engine::ui::RectTransform::Of(o);
  return o;
}

engine::ui::Image* UIFactory::Image(const std::string& name, engine::GameObject* parent, engine::Color color) {
  auto* image = Element(name, parent)->AddComponent<engine::ui::Image>();
  image->color = color;
  return image;
}

// The shadow is created first so that it is drawn under the panel. The caller gets the panel alone
// and must size the shadow separately, finding it as the name plus "Shadow".
engine::ui::Image* UIFactory::RoundedPanel(const std::string& name, engine::GameObject* parent, engine::Color color,
                                           int radius, bool shadow) {
  if (shadow) {
    engine::Color tint = DesignTokens::Shadow();
    tint.a = DesignTokens::kShadowAlpha;
    auto* s = Image(name + "Shadow", parent, tint);
    s->SetSprite(engine::ui::RoundedSprites::Shadow(radius, kShadowBlur),
                 engine::ui::RoundedSprites::ShadowBorder(radius, kShadowBlur));
    // Slicing stretches the middle and keeps the blurred corners at their own size, so one sprite
    // fits panels of different sizes.
    s->SetType(engine::ui::ImageType::Sliced);
    // The shadow reaches past the panel, and taps on that margin should go to what lies behind.
    s->raycastTarget = false;
  }
  auto* panel = Image(name, parent, color);
  engine::ui::RoundedSprites::MakeRounded(*panel, radius);
  return panel;
}

engine::ui::Text* UIFactory::Label(const std::string& name, engine::GameObject* parent, const std::string& text,
                                   float size, engine::Color color, bool bold) {
  auto* label = Element(name, parent)->AddComponent<engine::ui::Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetStyle(bold ? engine::ui::FontStyle::Bold : engine::ui::FontStyle::Normal);
  label->color = color;
  // Text takes no taps, so a press on a button's label reaches the button under it.
  label->raycastTarget = false;
  return label;
}

engine::GameObject* UIFactory::Button(const std::string& name, engine::GameObject* parent, const std::string& label,
                                      engine::Color color) {
  engine::GameObject* o = Element(name, parent);
  MakeButtonOn(*o, label, color);
  return o;
}

// Adds its components and label without looking for existing ones, so call it once for an object.
void UIFactory::MakeButtonOn(engine::GameObject& o, const std::string& label, engine::Color color) {
  engine::ui::RectTransform::Of(&o);
  auto* image = o.AddComponent<engine::ui::Image>();
  image->color = color;
  engine::ui::RoundedSprites::MakeRounded(*image, kButtonRadius);
  o.AddComponent<engine::ui::Button>();
  auto* feedback = o.AddComponent<UIButtonScale>();
  // OutBack rises above 1 before settling, and UIButtonScale does not clamp it. At a curve value
  // of 1.1, a press from 1 towards 0.9 reaches 1 - 0.1 * 1.1 = 0.89 and then returns to 0.9.
  feedback->curve = engine::ui::Easing::Curve(engine::ui::Ease::OutBack);
  auto* text = Label("Text", &o, label, kHeadingSize, engine::Color::White(), true);
  text->GetRectTransform()->Stretch(24, 8, 24, 8);
  // A long translation shrinks from the heading size down to 24 to fit inside the insets.
  text->SetBestFit(true, 24, kHeadingSize);
}

void UIFactory::MirrorForReading(engine::GameObject* element) {
  if (element && engine::Translations::IsRightToLeft()) engine::ui::RectTransform::Of(element)->MirrorHorizontally();
}

engine::Color UIFactory::ButtonFace(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Secondary: return DesignTokens::AccentSoft();
    case ButtonStyle::Destructive: return DesignTokens::Danger();
    case ButtonStyle::Primary:
    default: return DesignTokens::Accent();
  }
}

// The secondary face is the soft accent, so its label takes the deep accent; the other two styles
// share one label colour.
engine::Color UIFactory::ButtonLabel(ButtonStyle style) {
  return style == ButtonStyle::Secondary ? DesignTokens::AccentDeep() : DesignTokens::OnAccent();
}

engine::GameObject* UIFactory::StyledButton(const std::string& name, engine::GameObject* parent,
                                            const std::string& label, ButtonStyle style) {
  engine::GameObject* o = Button(name, parent, label, ButtonFace(style));
  // Button has just made the label white, so this call is what gives it the colour of the style.
  ApplyButtonStyle(*o, style);
  return o;
}

// Works on a finished button and may be repeated, as it only overwrites colours. A missing image
// or "Text" child is skipped.
void UIFactory::ApplyButtonStyle(engine::GameObject& button, ButtonStyle style) {
  if (auto* face = button.GetComponent<engine::ui::Image>()) face->color = ButtonFace(style);
  if (engine::GameObject* label = button.FindChild("Text"))
    if (auto* text = label->GetComponent<engine::ui::Text>()) text->color = ButtonLabel(style);
}

// The slider sits on the returned root, with the track and the fill area stretched over it. The
// fill is a child of that area, so it is measured against the full width of the bar.
engine::ui::Slider* UIFactory::ProgressBar(const std::string& name, engine::GameObject* parent, int radius) {
  engine::GameObject* sliderObject = Element(name, parent);
  engine::ui::Image* track = Image("Track", sliderObject, DesignTokens::AccentSoft());
  engine::ui::RoundedSprites::MakeRounded(*track, radius);
  track->GetRectTransform()->Stretch();
  track->raycastTarget = false;
  engine::GameObject* fillArea = Element("FillArea", sliderObject);
  engine::ui::RectTransform::Of(fillArea)->Stretch();
  engine::ui::Image* fill = Image("Fill", fillArea, Accent());
  engine::ui::RoundedSprites::MakeRounded(*fill, radius);
  fill->raycastTarget = false;
  auto* slider = sliderObject->AddComponent<engine::ui::Slider>();
  slider->wholeNumbers = true;
  // The bar shows progress and must not be dragged by the player.
  slider->SetInteractable(false);
  slider->SetFillRect(fill->GetRectTransform());
  // The reading direction is taken once, when the bar is built.
  slider->SetFillFromRight(engine::Translations::IsRightToLeft());
  slider->SetValue(0, false);
  return slider;
}

std::shared_ptr<engine::DesktopShareSheet> UIFactory::StyledDesktopShareSheet() {
  auto sheet = std::make_shared<engine::DesktopShareSheet>();
  engine::DesktopShareSheet::Style style;
  style.ink = DesignTokens::Ink();
  style.panel = DesignTokens::Panel();
  style.entryFace = DesignTokens::AccentSoft();
  style.cancelFace = DesignTokens::Backdrop();
  style.cancelInk = DesignTokens::SoftInk();
  style.dim = DesignTokens::Dim();
  style.titleSize = DesignTokens::kTitleSize;
  style.entrySize = DesignTokens::kBodySize;
  style.panelRadius = DesignTokens::kPanelRadius;
  style.entryRadius = DesignTokens::kButtonRadius;
  style.boldLabels = true;
  // The sheet gets the style in one call, after all the fields are filled in.
  sheet->SetStyle(style);
  return sheet;
}

void UIFactory::MakeCanvas(engine::GameObject& root, int sortingOrder) {
  auto* canvas = root.AddComponent<engine::ui::Canvas>();
  canvas->sortingOrder = sortingOrder;
}
