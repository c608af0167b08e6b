#pragma once

// Pull-to-refresh of a list: pulling its content down past kDistance asks for a refresh
// while none is waiting for its answer. One pull asks once: the next refresh needs the
// content back above the edge first, so a pull held past it does not ask again after
// every answer.
class PullToRefresh {
 public:
  static constexpr float kDistance = -100;

  // Whether this frame's content position starts a refresh; busy while one is waiting.
  bool Starts(float contentY, bool busy) {
    if (contentY >= kDistance) {
      armed = true;
      return false;
    }
    if (busy || !armed) return false;
    armed = false;
    return true;
  }

 private:
  bool armed = true;
};
