// The application's life as the platform reports it: pause and resume (the window
// lost or regained the focus, the script's pause/resume) and quit (the window was
// closed, SIGTERM, or the game asked to quit). Listeners run on the main thread.
#pragma once

#include "engine/core/event.h"

namespace engine {

class ApplicationEvents {
 public:
  // Raised with true when the app is paused and false when it is resumed; a repeated
  // pause (or resume) is not raised again.
  static inline Event<bool> OnApplicationPause;
  // Raised once per run, before the engine and the game go.
  static inline Event<> OnApplicationQuit;

  static void Pause();
  static void Resume();
  static bool IsPaused();
  // Raises OnApplicationQuit the first time it is called in a run.
  static void Quit();
  // Starts a new run (tests, a new Engine): not paused, quit not yet raised.
  static void ResetForNewRun();

  // Catches SIGTERM (and SIGINT) so that the frame loop can end the run normally.
  static void InstallSignalHandlers();
  // Whether a termination signal arrived since the last call (clears it). The frame
  // loop asks once per frame; a signal handler can only set a flag.
  static bool TakeTerminationRequest();
};

}  // namespace engine
