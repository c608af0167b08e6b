#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/import/ArtworkImport.h"

// One import on a worker thread, so the game keeps drawing and answering while the
// maker works: the game's thread starts it, reads Progress() each frame, may Cancel(),
// and takes the outcome once Done(). The worker owns nothing of the game's; it hands
// its outcome over through the done flag (release, then acquire), so no lock is needed.
class ImportJob {
 public:
  ImportJob(std::vector<uint8_t> bytes, ArtworkImport::Detail detail);
  ~ImportJob();  // cancels and waits for the worker
  ImportJob(const ImportJob&) = delete;
  ImportJob& operator=(const ImportJob&) = delete;

  float Progress() const { return state->progress.done.load(std::memory_order_relaxed); }
  void Cancel() { state->progress.cancel.store(true); }
  bool Done() const { return state->done.load(std::memory_order_acquire); }
  // Valid once Done().
  const ArtworkImport::Outcome& Outcome() const { return state->outcome; }
  ArtworkImport::Outcome& Outcome() { return state->outcome; }

 private:
  struct State {
    ArtworkImport::Progress progress;
    ArtworkImport::Outcome outcome;
    std::atomic<bool> done{false};
  };
  std::shared_ptr<State> state;
  std::thread worker;
};
