/*
 * Drives one palette swatch through its states: set up, selected, filling and finished. Choose
 * raises OnChoose and goes on to Select, which raises OnSelect, shows the ring and passes colorID
 * to SVGManager. Once SetComplete sets done, presses and Unselect have no effect and the meter is
 * no longer shown. Update eases the lift towards whatever selected and done call for.
 */
#include "app/coloring/views/PaletteButton.h"

#include <algorithm>
#include <string>

#include "app/coloring/SVGManager.h"
#include "app/coloring/views/SwatchOutline.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/animation_player.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {
constexpr float kLift = 22.0f;          // canvas units the selected swatch rises
constexpr float kLiftScale = 1.08f;     // and grows
constexpr float kLiftSpeed = 14.0f;     // 1/s, the rise's smoothing
void SetActive(engine::ui::Graphic* graphic, bool on) {
  if (graphic) graphic->Object()->SetActive(on);
}
}  // namespace

void PaletteButton::Awake() {
  if (!doneAnim) {
    if (auto* player = GetComponent<engine::ui::AnimationPlayer>())
      doneAnim = player->GetRef<engine::ui::AnimationPlayer>();
  }
}

engine::Color PaletteButton::NumberColor(engine::Color swatch) {
  // Yellow (1, 1, 0) averages 0.67 and gets a black number; pure red averages 0.33 and gets a
  // white one.
  return (swatch.r + swatch.g + swatch.b) / 3.0f >= 0.5f ? engine::Color(0, 0, 0, 1) : engine::Color(1, 1, 1, 1);
}

void PaletteButton::Setup(engine::Color color, int id) {
  colorID = id;
  if (auto* swatch = inner.Get()) swatch->color = color;
  SwatchOutline::Apply(innerOutline, color);
  if (auto* mark = check.Get()) {
    mark->color = color;
    SetActive(mark, false);
  }
  SetRing(false);
  if (auto* label = text.Get()) {
    SetActive(label, true);
    label->SetText(std::to_string(id + 1));
    label->color = NumberColor(color);
  }
  if (auto* meter = radialMeter.Get()) {
    // The meter is a darker shade of the swatch, so it reads on light and dark colours.
    meter->color = engine::Color(color.r * 0.62f, color.g * 0.62f, color.b * 0.62f, 1);
    meter->SetFillAmount(0);
    SetActive(meter, false);
  }
  fillAmount = 0;
  meterShown = false;
}

void PaletteButton::UpdateRadial(int currentFilled, int maxShapes) {
  meterShown = !done;
  // 3 of 12 shapes give 0.25; a colour with no shapes gives 0 instead of dividing by zero.
  fillAmount = maxShapes > 0 ? static_cast<float>(currentFilled) / static_cast<float>(maxShapes) : 0.0f;
  if (auto* meter = radialMeter.Get()) {
    meter->SetFillAmount(fillAmount);
    if (!done) SetActive(meter, true);
  }
}

void PaletteButton::SetRing(bool on) {
  selected = on;
  SetActive(outer.Get(), on);
}

void PaletteButton::Choose() {
  if (done || selected) return;
  // Raised while this button is still unselected, so a listener can clear the old ring without
  // touching this one.
  OnChoose.Raise(*this);
  Select();
}

void PaletteButton::Select() {
  if (done || selected) return;
  OnSelect.Raise(*this);
  SetRing(true);
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->UpdateCurrentColor(colorID);
}

void PaletteButton::Unselect() {
  // A finished button keeps its ring, which is part of the finished look.
  if (!done) SetRing(false);
}

void PaletteButton::OnPointerClick(engine::ui::PointerEventData&) { Choose(); }

void PaletteButton::SetComplete(bool isHideDelay) {
  // Set first, so that UpdateRadial cannot show the meter again while the animation runs.
  done = true;
  ++completions;
  meterShown = false;
  // Setup tinted the check in the swatch colour, so the colour is still known after the swatch
  // turns grey.
  engine::Color own = check ? check->color : engine::Color::White();
  if (auto* ring = outer.Get()) ring->color = own;
  if (auto* swatch = inner.Get()) {
    SVGManager* manager = SVGManager::InstanceOrNull();
    swatch->color = manager ? manager->gray : engine::Color(0.5822f, 0.5822f, 0.5822f, 1);
  }
  if (isHideDelay) {
    engine::ui::AnimationPlayer* player = doneAnim.Get();
    // If the clip is missing or does not start, the finished look is applied directly.
    if (!player || !player->Play(kDoneClip)) ShowFinishedLook();
    return;
  }
  ShowFinishedLook();
  DeactivateButton();
}

void PaletteButton::ShowFinishedLook() {
  SetActive(radialMeter.Get(), false);
  SetRing(true);
  SetActive(check.Get(), true);
  SetActive(text.Get(), false);
}

void PaletteButton::DeactivateButton() { Object()->SetAsLastSibling(); }

void PaletteButton::Update() {
  // The selected, unfinished swatch stands a little above the strip.
  engine::GameObject* lifted = body.Get();
  if (!lifted) return;
  // A finished button still has selected set through its ring, so done is tested too and the
  // swatch sinks back.
  bool up = selected && !done;
  auto* rt = engine::ui::RectTransform::Of(lifted);
  // At 60 frames per second t is about 0.23, so the first step up covers about 5 of the 22 units.
  // The clamp makes a long frame land on the target instead of overshooting it.
  float t = std::clamp(engine::Time::DeltaTime() * kLiftSpeed, 0.0f, 1.0f);
  float y = rt->AnchoredPosition().y;
  float targetY = up ? kLift : 0.0f;
  float s = lifted->LocalScale().x;
  float targetS = up ? kLiftScale : 1.0f;
  // Near enough on both counts means at rest, and the transform is not written.
  if (std::abs(y - targetY) < 0.05f && std::abs(s - targetS) < 0.0005f) return;
  y = std::abs(y - targetY) < 0.05f ? targetY : y + (targetY - y) * t;
  s = std::abs(s - targetS) < 0.0005f ? targetS : s + (targetS - s) * t;
  rt->SetAnchoredPosition({0, y});
  lifted->SetLocalScale({s, s, s});
}
