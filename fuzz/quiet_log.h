// Shared by the fuzz harnesses: bad input logs warnings by design, and printing them
// all would slow the fuzzer down, so only errors reach the console.
#pragma once

#include "engine/core/log.h"

inline void QuietLog() {
  static const bool quiet = [] {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)quiet;
}
