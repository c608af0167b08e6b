/*
 * Filters pause, resume and quit calls so that listeners hear of changes and not of repeats.
 * Termination signals take a separate path: the handler sets a flag, and polling with
 * TakeTerminationRequest collects it on ordinary code's side.
 */
#include "engine/core/application_events.h"

#include <csignal>

#include "engine/core/log.h"

namespace engine {

namespace {
bool paused = false;
bool quitRaised = false;
volatile std::sig_atomic_t terminationRequested = 0;

extern "C" void OnTerminationSignal(int) { terminationRequested = 1; }
}  // namespace

void ApplicationEvents::Pause() {
  if (paused) return;
  // Changed before raising, so a listener sees the new state and a nested Pause returns at once.
  paused = true;
  OnApplicationPause.Raise(true);
}

void ApplicationEvents::Resume() {
  if (!paused) return;
  paused = false;
  OnApplicationPause.Raise(false);
}

bool ApplicationEvents::IsPaused() { return paused; }

void ApplicationEvents::Quit() {
  if (quitRaised) return;
  quitRaised = true;
  OnApplicationQuit.Raise();
}

// Raises nothing and leaves the listeners subscribed.
void ApplicationEvents::ResetForNewRun() {
  paused = false;
  quitRaised = false;
  terminationRequested = 0;
}

void ApplicationEvents::InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART, a signal may make a blocking system call return early with EINTR.
  action.sa_flags = 0;
  if (sigaction(SIGTERM, &action, nullptr) != 0 || sigaction(SIGINT, &action, nullptr) != 0)
    Log::Warning("[Application] Cannot catch termination signals; SIGTERM ends the game without saving");
}

bool ApplicationEvents::TakeTerminationRequest() {
  if (!terminationRequested) return false;
  // Several signals between two calls count as one request.
  terminationRequested = 0;
  return true;
}

}  // namespace engine
