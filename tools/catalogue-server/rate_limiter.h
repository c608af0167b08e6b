// Per-address token buckets: each address may make `burst` requests at once and then
// `perSecond` more each second. Used on the admin and collect paths, where a loop of
// requests from one client would otherwise cost everyone.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace catalogue {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double perSecond, double burst) : perSecond(perSecond), burst(burst) {}

  // 0 when the request may go on; otherwise the whole seconds to wait (Retry-After).
  int Take(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  Clock::time_point lastSweep{};
  static constexpr size_t kMaxAddresses = 100000;  // full buckets are forgotten past this

  const double perSecond;
  const double burst;
  std::mutex mutex;
  std::unordered_map<std::string, Bucket> buckets;
};

}  // namespace catalogue
