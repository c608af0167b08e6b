// engine/core assertions: checks of programmer errors (a dead weak reference
// dereferenced, a bad tree proxy), never of outside input, which keeps its logged line
// and safe value. Active in debug and sanitizer builds, compiled out in release builds
// (NDEBUG); a failed check logs one line naming the place and aborts.
#pragma once

namespace engine {

[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

#if !defined(NDEBUG)
#define NUMBRUSH_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define NUMBRUSH_ASSERT(condition, message) static_cast<void>(0)
#endif
