#pragma once

#include <string>

class ResetScreen;

// Script commands of finishing a picture: `share` and `save` (the buttons of the won
// state, or of the actions screen when it shows them) and `actions FILENAME [MODE]`
// (the actions screen of a stored artwork with progress, as its gallery cell opens it).
class FinishingCommands {
 public:
  static void Register();
  // Opens the actions screen of a stored artwork in the current mode; "" or the reason
  // it cannot be opened.
  static std::string OpenActions(const std::string& filename, ResetScreen** opened = nullptr);
};
