/*
 * Ends the process after a failed check, logging first because std::abort runs no destructors or
 * exit handlers.
 */
#include "engine/core/assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  Log::Error(std::string("[Assert] ") + file + ":" + std::to_string(line) + ": " + message + " (" + condition + ")");
  std::abort();
}

}  // namespace engine
