// The time source the shell gives the engine: RealClock (the steady clock) in the
// window, ManualClock in tests and headless runs, so "3.5 seconds of frames" is exact
// and repeatable.
#pragma once

#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since some fixed start.
  virtual double Now() const = 0;
};

class RealClock : public Clock {
 public:
  RealClock() : start(std::chrono::steady_clock::now()) {}
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  std::chrono::steady_clock::time_point start;
};

class ManualClock : public Clock {
 public:
  double Now() const override { return now; }
  void Advance(double seconds) { now += seconds; }
  void Set(double seconds) { now = seconds; }

 private:
  double now = 0.0;
};

}  // namespace engine
