/*
 * Counts served requests and writes the counters out as one text page. CountRequest adds each
 * request to its route's status counter and latency histogram, and Text later walks the same
 * arrays. Both use atomics without a lock, so a page made during traffic may mix values from
 * slightly different moments. The remaining counters are public atomics that this code only reads.
 */
#include "tools/catalogue-server/server_metrics.h"

#include <cstdio>

namespace catalogue {

// These strings become label values on the page, so changing one starts a new time series. A route
// without a case here falls into "other".
std::string_view ServerMetrics::RouteName(Route route) {
  switch (route) {
    case Route::Api: return "api";
    case Route::Files: return "files";
    case Route::Collect: return "collect";
    case Route::PushStream: return "push_stream";
    case Route::AdminPush: return "admin_push";
    case Route::Test: return "test";
    case Route::Operations: return "operations";
    default: return "other";
  }
}

// A status outside 100..599 gets no request counter but is still timed, so a route's histogram
// count can exceed the sum of its statuses. Status 404 lands at index 304.
void ServerMetrics::CountRequest(Route route, int status, double seconds) {
  if (status >= kFirstStatus && status < kFirstStatus + kStatuses)
    ++requests[static_cast<size_t>(route)][static_cast<size_t>(status - kFirstStatus)];
  Histogram& histogram = latency[static_cast<size_t>(route)];
  // Finds the first bound that is not below the time: 0.003 s passes 0.0005, 0.001 and 0.0025 and
  // stops at index 3 (0.005). Over 10 s it ends at index 14, the extra slot.
  size_t bucket = 0;
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
  ++histogram.counts[bucket];
  // The sum is kept in whole microseconds, fractions cut off, and Text divides it back into
  // seconds.
  histogram.micros += static_cast<long long>(seconds * 1e6);
}

std::string ServerMetrics::Text() const {
  std::string out;
  // Output past 255 characters is cut, and a help text shares that room with its metric's name
  // three times over.
  auto line = [&](const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    out += text;
  };
  out += "# HELP catalogue_requests_total Requests answered, by route and status.\n"
         "# TYPE catalogue_requests_total counter\n";
  // Zero counters are skipped, which spares the page up to 4000 lines (8 routes by 500 statuses).
  for (size_t r = 0; r < requests.size(); ++r)
    for (size_t s = 0; s < requests[r].size(); ++s)
      if (long long count = requests[r][s].load())
        line("catalogue_requests_total{route=\"%s\",status=\"%d\"} %lld\n",
             std::string(RouteName(static_cast<Route>(r))).c_str(), static_cast<int>(s) + kFirstStatus, count);
  out += "# HELP catalogue_request_seconds Time from a request's arrival to its answer's last byte.\n"
         "# TYPE catalogue_request_seconds histogram\n";
  for (size_t r = 0; r < latency.size(); ++r) {
    const Histogram& histogram = latency[r];
    std::string name(RouteName(static_cast<Route>(r)));
    // Buckets are stored apart but the format wants running totals: stored 2, 3, 0 is written as
    // 2, 5, 5.
    long long cumulative = 0;
    for (size_t b = 0; b < kBuckets.size(); ++b) {
      cumulative += histogram.counts[b].load();
      line("catalogue_request_seconds_bucket{route=\"%s\",le=\"%g\"} %lld\n", name.c_str(), kBuckets[b], cumulative);
    }
    cumulative += histogram.counts[kBuckets.size()].load();
    line("catalogue_request_seconds_bucket{route=\"%s\",le=\"+Inf\"} %lld\n", name.c_str(), cumulative);
    line("catalogue_request_seconds_sum{route=\"%s\"} %.6f\n", name.c_str(), histogram.micros.load() / 1e6);
    // Reuses the +Inf total, so the two agree even if a request is counted meanwhile.
    line("catalogue_request_seconds_count{route=\"%s\"} %lld\n", name.c_str(), cumulative);
  }
  auto single = [&](const char* name, const char* type, const char* help, long long value) {
    line("# HELP %s %s\n# TYPE %s %s\n%s %lld\n", name, help, name, type, name, value);
  };
  single("catalogue_open_connections", "gauge", "Connections open now, streams included.", connections.load());
  single("catalogue_open_streams", "gauge", "Push streams open now.", streams.load());
  single("catalogue_events_stored_total", "counter", "Usage events stored.", eventsStored.load());
  single("catalogue_events_dropped_total", "counter", "Usage events not stored (repeats and refused batches).",
         eventsDropped.load());
  single("catalogue_events_queued", "gauge", "Usage events acknowledged and not yet written to the database.",
         eventsQueued.load());
  single("catalogue_pushes_sent_total", "counter", "Push messages handed to subscribers.", pushesSent.load());
  single("catalogue_pushes_undelivered_total", "counter",
         "Push messages that could not be handed on to the other nodes (the push bus was lost).",
         pushesUndelivered.load());
  single("catalogue_subscribers_dropped_total", "counter", "Push streams closed for falling behind.",
         subscribersDropped.load());
  single("catalogue_refused_over_limit_total", "counter", "Requests refused by a limit (429 or 503).",
         refusedOverLimit.load());
  single("catalogue_reloads_total", "counter", "Catalogues loaded after start.", reloads.load());
  single("catalogue_reloads_refused_total", "counter", "Catalogue reloads refused as broken.", reloadsRefused.load());
  return out;
}

}  // namespace catalogue
