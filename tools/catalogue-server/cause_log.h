// Problem lines, at most one per cause in each interval: a client that repeats the same
// fault (a loop of bad keys, thousands of silent connects) costs one line, followed by
// how many were left out.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace catalogue {

class CauseLog {
 public:
  using Clock = std::chrono::steady_clock;

  CauseLog(std::function<void(const std::string&)> sink, double intervalSeconds = 10)
      : sink(std::move(sink)), interval(intervalSeconds) {}

  // Writes "cause: detail" unless the cause was written within the interval.
  void Write(const std::string& cause, const std::string& detail = {}, Clock::time_point now = Clock::now());

 private:
  struct Seen {
    Clock::time_point last;
    long long skipped = 0;
  };
  std::function<void(const std::string&)> sink;
  std::chrono::duration<double> interval;
  std::mutex mutex;
  std::map<std::string, Seen> causes;
};

}  // namespace catalogue
