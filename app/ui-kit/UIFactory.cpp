#include "app/ui-kit/UIFactory.h"

#include "app/ui-kit/UIButtonScale.h"
#include "engine/device/translations.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/easing.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rounded_sprites.h"

namespace {
constexpr int kShadowBlur = 28;
}  // namespace

engine::Color UIFactory::Html(const char* text) {
  return engine::Color::TryParseHtmlString(text).value_or(engine::Color::White());
}
engine::Color UIFactory::Accent() { return Html("#C17DC8"); }
engine::Color UIFactory::Ink() { return Html("#2E2A3F"); }
engine::Color UIFactory::SoftInk() { return Html("#6E6A80"); }
engine::Color UIFactory::Panel() { return Html("#FFFFFF"); }
engine::Color UIFactory::Backdrop() { return Html("#F6F1FA"); }
engine::Color UIFactory::Dim() { return {0.11f, 0.08f, 0.16f, 0.55f}; }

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

engine::ui::Image* UIFactory::RoundedPanel(const std::string& name, engine::GameObject* parent, engine::Color color,
                                           int radius, bool shadow) {
  if (shadow) {
    auto* s = Image(name + "Shadow", parent, {0.2f, 0.1f, 0.3f, 0.22f});
    s->SetSprite(engine::ui::RoundedSprites::Shadow(radius, kShadowBlur),
                 engine::ui::RoundedSprites::ShadowBorder(radius, kShadowBlur));
    s->SetType(engine::ui::ImageType::Sliced);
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
  label->raycastTarget = false;
  return label;
}

engine::GameObject* UIFactory::Button(const std::string& name, engine::GameObject* parent, const std::string& label,
                                      engine::Color color) {
  engine::GameObject* o = Element(name, parent);
  MakeButtonOn(*o, label, color);
  return o;
}

void UIFactory::MakeButtonOn(engine::GameObject& o, const std::string& label, engine::Color color) {
  engine::ui::RectTransform::Of(&o);
  auto* image = o.AddComponent<engine::ui::Image>();
  image->color = color;
  engine::ui::RoundedSprites::MakeRounded(*image, kButtonRadius);
  o.AddComponent<engine::ui::Button>();
  auto* feedback = o.AddComponent<UIButtonScale>();
  feedback->curve = engine::ui::Easing::Curve(engine::ui::Ease::OutBack);
  auto* text = Label("Text", &o, label, kHeadingSize, engine::Color::White(), true);
  text->GetRectTransform()->Stretch(24, 8, 24, 8);
  text->SetBestFit(true, 24, kHeadingSize);
}

void UIFactory::MirrorForReading(engine::GameObject* element) {
  if (element && engine::Translations::IsRightToLeft()) engine::ui::RectTransform::Of(element)->MirrorHorizontally();
}

engine::ui::Slider* UIFactory::ProgressBar(const std::string& name, engine::GameObject* parent, int radius) {
  engine::GameObject* sliderObject = Element(name, parent);
  engine::ui::Image* track = Image("Track", sliderObject, Html("#EFE6F4"));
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
  slider->SetInteractable(false);
  slider->SetFillRect(fill->GetRectTransform());
  slider->SetFillFromRight(engine::Translations::IsRightToLeft());
  slider->SetValue(0, false);
  return slider;
}

void UIFactory::MakeCanvas(engine::GameObject& root, int sortingOrder) {
  auto* canvas = root.AddComponent<engine::ui::Canvas>();
  canvas->sortingOrder = sortingOrder;
}
