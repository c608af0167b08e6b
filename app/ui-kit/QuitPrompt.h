#pragma once

#include "app/common/Translate.h"

// What a back at the bottom of the screen history does. On a phone or a tablet the game
// quits at once, as the platform's back does; on the desktop, where Escape is easy to hit
// by mistake, a dialog asks first ("Quit Numbrush?" with Quit and Cancel).
class QuitPrompt {
 public:
  static constexpr const char* kTitle = TrNoop("Quit Numbrush?");
  static constexpr const char* kQuit = TrNoop("Quit");
  static constexpr const char* kCancel = TrNoop("Cancel");

  // Quits, or on the desktop shows the question (a back while it shows closes it).
  static void QuitOrAsk();
  // True on the desktop (every platform but a phone or a tablet): where the question is
  // asked, and where messages name folders.
  static bool OnDesktop();
};
