/*
 * Builds a message box from a template, fills it and closes it with a shrinking tween. Show finds
 * the template's parts by path, hides those the popup does not use, then adds one button per
 * action or starts a timer when there are none. Button callbacks and tweens hold shared pointers
 * to the manager, while the manager holds only weak references to the objects, so destroying the
 * popup releases it. Shown keeps a weak pointer to the latest popup for the back key.
 */
#include "app/ui-kit/PopupManager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_resources.h"
#include "engine/ui/tween.h"

namespace {
constexpr float kActionSpacing = DesignTokens::kSpaceL;

ButtonStyle StyleOfCode(ColorCode code) {
  switch (code) {
    case ColorCode::CC_ORANGE: return ButtonStyle::Secondary;
    case ColorCode::CC_RED: return ButtonStyle::Destructive;
    case ColorCode::CC_GREEN:
    // A value outside the enum also lands here, so a button still gets a usable style.
    default: return ButtonStyle::Primary;
  }
}
}  // namespace

std::pair<engine::Color, engine::Color> PopupManager::GetColor(ColorCode code) {
  ButtonStyle style = StyleOfCode(code);
  return {UIFactory::ButtonFace(style), UIFactory::ButtonLabel(style)};
}

ButtonStyle PopupManager::StyleOf(const PopupAction& action) {
  // The action type is checked before the colour, so a red action marked No is drawn as Secondary,
  // not Destructive.
  return action.actionType == ActionType::No ? ButtonStyle::Secondary : StyleOfCode(action.colorCode);
}

void PopupManager::Show(const Popup& _popup, bool isAlphaNeeded) {
  engine::GameObject* created = engine::Resources::Instantiate(kTemplatePath);
  if (!created) return;
  created->SetAsLastSibling();
  created->SetLocalScale({1, 1, 1});
  root = created->GetRef();
  popup = _popup;
  // The latest popup replaces the earlier one as the back key's target; the earlier one is not
  // closed by this.
  Shown() = weak_from_this();

  engine::GameObject* panel = created->FindChild("Popup/Popup");
  if (!panel) {
    engine::Log::Error("[Popup] Template 'PopUp/CanvasPopup' has no 'Popup/Popup'");
    engine::GameObject::Destroy(created);
    return;
  }
  gPopup = panel->GetRef();
  // A missing object or Text component gives an empty reference, and the steps below then skip
  // that part rather than failing.
  auto textAt = [&](const char* path) {
    engine::GameObject* o = panel->FindChild(path);
    auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->GetRef<engine::ui::Text>() : engine::Ref<engine::ui::Text>();
  };
  title = textAt("Title/Text");
  message = textAt("Middle/Message/Text");
  engine::GameObject* signObject = panel->FindChild("Middle/Sign/Image");
  auto* sign = signObject ? signObject->GetComponent<engine::ui::Image>() : nullptr;
  signImage = sign ? sign->GetRef<engine::ui::Image>() : engine::Ref<engine::ui::Image>();
  engine::GameObject* actions = panel->FindChild("Actions");
  buttonsParent = actions ? actions->GetRef() : engine::Ref<engine::GameObject>();
  // The template's first child in the row is a sample button. It is hidden so that it does not
  // appear next to the buttons made by AddButton.
  if (actions && actions->ChildCount() > 0) {
    buttonTemplate = actions->Child(0)->GetRef();
    actions->Child(0)->SetActive(false);
  }

  // Entrance: from 0.75 to full size with a small overshoot.
  panel->SetLocalScale({0.75f, 0.75f, 0.75f});
  engine::ui::Tween::ScaleTo(panel, {1, 1, 1}, DesignTokens::kMotionBase, engine::ui::Ease::OutBack);

  if (engine::ui::Image* image = signImage.Get()) {
    // Without a caution sign, the image's parent is hidden, not just the image.
    if (popup.signType == SignType::Caution) image->SetSprite(engine::ui::SpriteResources::Load(kCautionPath));
    else if (engine::GameObject* container = image->Object()->Parent()) container->SetActive(false);
  }
  // The dimming layer stays visible in this case; it only stops taking clicks.
  if (!isAlphaNeeded)
    if (engine::GameObject* alpha = created->FindChild("Alpha"))
      if (auto* g = alpha->GetComponent<engine::ui::Graphic>()) g->raycastTarget = false;

  if (engine::ui::Text* text = message.Get()) {
    engine::GameObject* container = text->Object()->Parent();
    if (popup.message.empty()) {
      if (container) container->SetActive(false);
    } else {
      if (container) container->SetActive(true);
      text->SetText(popup.message);
    }
  }
  // A question with neither message nor sign ("Quit Numbrush?") takes a short card: the
  // title over its buttons, no empty middle.
  if (popup.message.empty() && popup.signType == SignType::None) {
    // Only the height changes, from the template's 820 to 440; the width is kept.
    auto* rect = engine::ui::RectTransform::Of(panel);
    rect->SetSizeDelta({rect->SizeDelta().x, kCompactHeight});
  }
  if (engine::ui::Text* text = title.Get()) {
    text->SetText(popup.title);
    text->Object()->SetActive(!popup.title.empty());
  }

  if (popup.popupActions.empty()) {
    if (actions) actions->SetActive(false);
    // The delayed call keeps the manager alive until the popup closes (or is destroyed).
    std::shared_ptr<PopupManager> self = shared_from_this_or_null();
    engine::ui::Tween::DelayedCall(2.0f, [self, rootRef = root] {
      if (self) self->Hide();
      else if (engine::GameObject* o = rootRef.Get()) engine::GameObject::Destroy(o);
    }, created);
    return;
  }
  if (actions) actions->SetActive(true);
  for (size_t i = 0; i < popup.popupActions.size(); ++i) AddButton(popup.popupActions[i], i, popup.popupActions.size());
}

// Places one button in its equal share of the row and wires its click. It needs buttonsParent from
// Show and a count of at least 1, since the anchors divide by it.
void PopupManager::AddButton(const PopupAction& action, size_t index, size_t count) {
  engine::GameObject* row = buttonsParent.Get();
  if (!row) return;
  engine::GameObject* button = engine::Resources::Instantiate(kButtonTemplatePath, row);
  if (!button) return;
  button->SetActive(true);
  button->SetName(kActionNamePrefix + std::to_string(index));  // "press PopupAction0" in scripts
  // Equal widths across the row, with a gap between buttons.
  auto* rt = engine::ui::RectTransform::Of(button);
  float n = static_cast<float>(count), i = static_cast<float>(index);
  rt->SetAnchors({i / n, 0}, {(i + 1) / n, 1});
  rt->SetPivot({0.5f, 0.5f});
  // Each inner edge gives up half the gap and the outer edges none. With two buttons and a gap of
  // 40, the first has left 0 and right 20, so its width shrinks by 20 and its centre moves by -10;
  // the second mirrors this with +10. In a row of three, the middle button loses 40 and stays
  // centred.
  float left = index == 0 ? 0 : kActionSpacing * 0.5f, right = index + 1 == count ? 0 : kActionSpacing * 0.5f;
  rt->SetSizeDelta({-(left + right), 0});
  rt->SetAnchoredPosition({(left - right) * 0.5f, 0});
  UIFactory::ApplyButtonStyle(*button, StyleOf(action));
  if (button->ChildCount() > 0)
    if (auto* label = button->Child(0)->GetComponent<engine::ui::Text>()) {
      label->SetText(action.name);
      label->SetWrap(false);  // a label gives way in size, never breaks in two ("Copy link")
    }
  if (auto* b = button->GetComponent<engine::ui::Button>()) {
    std::shared_ptr<PopupManager> self = shared_from_this_or_null();
    if (!self) engine::Log::Error("[Popup] PopupManager must be created with std::make_shared");
    // The callback is copied into the click handler, so the handler does not depend on the action
    // reference passed in.
    std::function<void()> callback = action.action;
    b->onClick.AddPermanent([self, callback] {
      // The action runs before the popup closes. If it opens another popup through a new manager,
      // Hide still closes only this one, because self is captured here.
      if (callback) callback();
      if (self) self->Hide();
    });
  }
}

std::weak_ptr<PopupManager>& PopupManager::Shown() {
  static std::weak_ptr<PopupManager> shown;
  return shown;
}

bool PopupManager::HideShown() {
  std::shared_ptr<PopupManager> shown = Shown().lock();
  // Cleared before the checks, so each popup is offered to the back key once. A popup that is
  // already closing returns false, which leaves the key press to the caller.
  Shown().reset();
  if (!shown || shown->hiding || !shown->root) return false;
  shown->Hide();
  return true;
}

void PopupManager::Hide() {
  engine::GameObject* panel = gPopup.Get();
  if (hiding || !root) return;
  // Stays set for good, so repeated clicks or the timer cannot start a second closing tween, and
  // one manager serves one popup.
  hiding = true;
  std::shared_ptr<PopupManager> self = shared_from_this_or_null();
  // Capturing self keeps the manager alive until the tween has ended, even if the caller has
  // dropped its pointer.
  auto finish = [self, rootRef = root] {
    if (engine::GameObject* o = rootRef.Get()) engine::GameObject::Destroy(o);
  };
  if (!panel) {
    finish();
    return;
  }
  // Stops an entrance tween that may still be running; otherwise two tweens would set the same
  // scale.
  engine::ui::Tween::KillAll(panel);
  engine::ui::Tween::ScaleTo(panel, {0.75f, 0.75f, 0.75f}, DesignTokens::kMotionBase, engine::ui::Ease::InBack, finish);
}
