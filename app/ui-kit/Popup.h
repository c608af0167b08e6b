#pragma once

#include <string>
#include <vector>

#include "app/ui-kit/PopupAction.h"

enum class SignType { None = 0, Caution = 1 };

// One message box: a title, a message, an optional sign and a row of actions.
class Popup {
 public:
  std::string title;
  std::string message;
  SignType signType = SignType::None;
  std::vector<PopupAction> popupActions;

  void AddAction(PopupAction action) { popupActions.push_back(std::move(action)); }
};
