#pragma once

#include <functional>
#include <string>

enum class ActionType { Yes = 0, No = 1 };
enum class ColorCode { CC_GREEN = 0, CC_ORANGE = 1, CC_RED = 2 };

// One button of a popup: its label, its colour and what it does (none = only close).
class PopupAction {
 public:
  std::string name;
  ColorCode colorCode = ColorCode::CC_GREEN;
  ActionType actionType = ActionType::Yes;
  std::function<void()> action;
};
