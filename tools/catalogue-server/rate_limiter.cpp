#include "tools/catalogue-server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace catalogue {

int RateLimiter::Take(const std::string& address, Clock::time_point now) {
  if (perSecond <= 0) return 0;  // no limit set
  std::lock_guard lock(mutex);
  auto refill = [&](Bucket& bucket) {
    double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    bucket.tokens = std::min(burst, bucket.tokens + std::max(0.0, seconds) * perSecond);
    bucket.updated = now;
  };
  // At the cap, full buckets are swept out at most once a second: a flood of new addresses
  // that frees nothing would otherwise pay a sweep of the whole table on every request.
  if (buckets.size() >= kMaxAddresses && now - lastSweep >= std::chrono::seconds(1)) {
    lastSweep = now;
    for (auto it = buckets.begin(); it != buckets.end();) {
      refill(it->second);
      it = it->second.tokens >= burst ? buckets.erase(it) : std::next(it);
    }
  }
  auto [it, added] = buckets.try_emplace(address, Bucket{std::max(1.0, burst), now});
  Bucket& bucket = it->second;
  if (!added) refill(bucket);
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return 0;
  }
  return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond)));
}

}  // namespace catalogue
