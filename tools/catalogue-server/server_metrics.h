// What the server has served, in the Prometheus text format for GET /metrics: requests
// by route and status, latency histograms by route, open connections and streams,
// events stored and dropped, pushes sent. Counting is lock-free: every route and
// status has a counter of its own.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>

namespace catalogue {

class ServerMetrics {
 public:
  enum class Route { Api, Files, Collect, PushStream, AdminPush, Test, Operations, Other, Count };
  static constexpr std::array<double, 14> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                      0.1,    0.25,  0.5,    1,     2.5,  5,     10};

  static std::string_view RouteName(Route route);

  void CountRequest(Route route, int status, double seconds);

  std::atomic<long long> connections{0};
  std::atomic<long long> streams{0};
  std::atomic<long long> eventsStored{0};
  std::atomic<long long> eventsDropped{0};  // duplicates skipped and batches refused
  std::atomic<long long> eventsQueued{0};   // acknowledged, not yet in the database (PostgreSQL)
  std::atomic<long long> pushesSent{0};     // messages handed to subscribers
  std::atomic<long long> pushesUndelivered{0};  // not handed on to the other nodes (bus lost)
  std::atomic<long long> subscribersDropped{0};
  std::atomic<long long> refusedOverLimit{0};
  std::atomic<long long> reloads{0};
  std::atomic<long long> reloadsRefused{0};

  std::string Text() const;

 private:
  struct Histogram {
    std::array<std::atomic<long long>, kBuckets.size() + 1> counts{};
    std::atomic<long long> micros{0};
  };
  static constexpr int kFirstStatus = 100, kStatuses = 500;  // 100..599
  std::array<std::array<std::atomic<long long>, kStatuses>, static_cast<size_t>(Route::Count)> requests{};
  std::array<Histogram, static_cast<size_t>(Route::Count)> latency;
};

}  // namespace catalogue
