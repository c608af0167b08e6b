#pragma once

#include <memory>
#include <utility>

#include "app/ui-kit/Popup.h"
#include "app/ui-kit/UIFactory.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// Shows one popup built from the template "PopUp/CanvasPopup". Create it with
// std::make_shared and call Show: the buttons and tweens hold it until the popup is
// gone. Every button closes the popup; a popup without buttons closes after 2 s.
class PopupManager : public std::enable_shared_from_this<PopupManager> {
 public:
  static constexpr const char* kTemplatePath = "PopUp/CanvasPopup";
  static constexpr const char* kButtonTemplatePath = "PopUp/ActionButton";
  static constexpr const char* kCautionPath = "PopUp/caution";
  // The action buttons are named this plus their place in the row (0 first).
  static constexpr const char* kActionNamePrefix = "PopupAction";
  // The card's height with neither message nor sign (the title and the buttons).
  static constexpr float kCompactHeight = 440;

  Popup popup;
  engine::Ref<engine::GameObject> gPopup;
  engine::Ref<engine::ui::Text> title;
  engine::Ref<engine::ui::Text> message;
  engine::Ref<engine::GameObject> buttonsParent;
  engine::Ref<engine::ui::Image> signImage;

  void Show(const Popup& _popup, bool isAlphaNeeded);
  void Hide();
  // The back key's first use: closes the popup on screen, as a button without an
  // action would, and says whether there was one.
  static bool HideShown();
  // The popup on screen (for scripts and tests), or null.
  static std::shared_ptr<PopupManager> ShownOrNull() { return Shown().lock(); }

  // The two colours of a code: a button's face and its label (green is the primary
  // style, orange the secondary, red the destructive; unknown codes are primary).
  static std::pair<engine::Color, engine::Color> GetColor(ColorCode code);
  // The style of an action's button: one that only closes (No) is secondary, whatever
  // its code; the others follow their code.
  static ButtonStyle StyleOf(const PopupAction& action);
  // The popup's root object while it is shown.
  engine::GameObject* Root() const { return root.Get(); }

 private:
  engine::Ref<engine::GameObject> buttonTemplate;
  void AddButton(const PopupAction& action, size_t index, size_t count);
  std::shared_ptr<PopupManager> shared_from_this_or_null() { return weak_from_this().lock(); }
  static std::weak_ptr<PopupManager>& Shown();
  engine::Ref<engine::GameObject> root;

  bool hiding = false;
};
