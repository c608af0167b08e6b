/*
 * Runs one import on its own thread; the lambda owns the bytes and shares the state, which
 * outlives whichever side ends first.
 */
#include "app/import/ImportJob.h"

ImportJob::ImportJob(std::vector<uint8_t> bytes, ArtworkImport::Detail detail) : state(std::make_shared<State>()) {
  worker = std::thread([state = state, bytes = std::move(bytes), detail] {
    state->outcome = ArtworkImport::Run(bytes, detail, &state->progress);
    state->done.store(true, std::memory_order_release);
  });
}

ImportJob::~ImportJob() {
  Cancel();
  if (worker.joinable()) worker.join();
}
