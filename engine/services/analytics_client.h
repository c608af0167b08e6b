// engine/services: the game's outside services on the desktop. AnalyticsClient sends
// usage events in batches to a collector speaking the measurement protocol's shape
// (POST {"client_id", "events": [{"name", "params"}]}); PushClient keeps a Server-Sent
// Events stream open for push messages (libcurl); Notifications shows desktop
// notifications (libnotify).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class WebRequest;

// Usage events, queued and sent in small batches through the engine's request path.
// Events raised while the client is off are dropped. Once on, an event waits in a
// bounded queue until a batch carrying it is accepted: a network failure puts the batch
// back at the front, and the next attempt comes after a growing pause. When the queue is
// full the oldest event is dropped (one warning per run). Every event carries an id
// ("event_id" parameter), so a batch resent after a lost answer is stored once.
// Main thread only; Poll() once per frame.
class AnalyticsClient {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;
  struct Config {
    std::string collectUrl;    // https address of the collect path
    std::string clientId;      // identifies this installation to the collector
    size_t queueLimit = 1000;  // events waiting at most
    size_t batchSize = 20;     // events per request at most (the collector takes 25)
    double batchSeconds = 1;   // an event waits at most this long for a fuller batch
    double retrySeconds = 1;   // first pause after a failure; doubles up to maxRetrySeconds
    double maxRetrySeconds = 30;
  };
  struct Event {
    std::string id;
    std::string name;
    Params params;
  };
  // What happened to an event raised in this run (dump-events).
  enum class Fate { Queued, Sent, Dropped };
  struct Record {
    Event event;
    Fate fate = Fate::Queued;
  };

  explicit AnalyticsClient(Config config);
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  // The reachability and handshake call to the collector. done gets "Available" when it
  // answers, else a status naming what failed. Answered from a later Poll().
  void Handshake(std::function<void(const std::string& status)> done);

  // Starts (or stops) taking events. Off by default.
  void SetEnabled(bool enabled) { on = enabled; }
  // Turns the client off at once: waiting events and a batch in flight are dropped (the
  // transfer aborted), so nothing more reaches the collector.
  void Discard();
  // The installation id sent with the next batches ("" while there is none).
  void SetClientId(std::string id) { config.clientId = std::move(id); }
  bool Enabled() const { return on; }

  // Queues the event; false when the client is off (the event is dropped).
  bool LogEvent(const std::string& name, Params params = {});

  // Sends a batch when one is due and collects finished requests. now: seconds of a
  // monotonic clock (frame time, unscaled).
  void Poll(double now);

  size_t Pending() const { return queue.size() + inFlight.size(); }
  size_t DroppedForSpace() const { return droppedForSpace; }
  bool Sending() const { return request != nullptr; }
  // Every event raised while on, in order, with its fate (the last 100,000).
  const std::deque<Record>& History() const { return history; }
  const Config& Settings() const { return config; }

 private:
  struct Queued {
    Event event;
    double queuedAt = 0;
    size_t record = 0;  // index into the run's records (recordBase + position)
  };
  std::string BatchBody(const std::vector<Queued>& batch) const;
  void SetFate(const Queued& item, Fate fate);
  void Requeue(double now);
  void TrimQueue();

  Config config;
  bool on = false;
  std::deque<Queued> queue;
  std::vector<Queued> inFlight;
  std::unique_ptr<WebRequest> request;
  std::unique_ptr<WebRequest> handshake;
  std::function<void(const std::string&)> handshakeDone;
  double nextAttempt = 0;
  double pause = 0;
  double lastNow = 0;
  size_t droppedForSpace = 0;
  bool warnedFull = false;
  std::string runId;
  uint64_t sequence = 0;
  std::deque<Record> history;
  size_t recordBase = 0;  // records dropped off the front of history
};

}  // namespace engine
