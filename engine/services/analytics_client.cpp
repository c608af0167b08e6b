/*
 * Carries usage events from a waiting queue to the collector, one batch request at a time, while a
 * history records what became of them. LogEvent fills the queue; Poll moves events from its front
 * into inFlight, posts them, and in a later call settles the batch as sent, refused or put back
 * for a retry. Queued items carry a record number through which SetFate finds their history entry.
 * Time enters only through Poll, so nothing is sent or retried without it.
 */
#include "engine/services/analytics_client.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/web_request.h"

namespace engine {
namespace {

constexpr size_t kHistoryLimit = 100000;

std::string RandomHex(size_t bytes) {
  std::vector<uint8_t> raw(bytes);
  Random::StrongBytes(raw.data(), raw.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : raw) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

// A refusal that sending again cannot mend (the batch itself is wrong).
bool Refused(WebRequest& request) {
  // Timeouts (408) and rate limits (429) may pass, so they stay retryable like 5xx answers and
  // network errors: 400 drops the batch, 503 keeps it.
  long code = request.ResponseCode();
  return request.IsHttpError() && code >= 400 && code < 500 && code != 408 && code != 429;
}

std::string Failure(WebRequest& request) {
  if (request.IsHttpError()) return "HTTP " + std::to_string(request.ResponseCode());
  return request.Error().empty() ? std::string("no answer") : request.Error();
}

}  // namespace

AnalyticsClient::AnalyticsClient(Config configuration) : config(std::move(configuration)), runId(RandomHex(8)) {
  // A batch size of 0 would post empty batches without draining the queue, and a queue limit of 0
  // would drop events as they arrive.
  config.batchSize = std::clamp<size_t>(config.batchSize, 1, 25);
  config.queueLimit = std::max<size_t>(config.queueLimit, 1);
}

AnalyticsClient::~AnalyticsClient() = default;

void AnalyticsClient::Handshake(std::function<void(const std::string& status)> done) {
  handshake = WebRequest::Get(config.collectUrl);
  handshakeDone = std::move(done);
  handshake->Send();
}

bool AnalyticsClient::LogEvent(const std::string& name, Params params) {
  if (!on) return false;
  Queued item;
  item.event.id = runId + "-" + std::to_string(++sequence);
  item.event.name = name;
  item.event.params = std::move(params);
  item.queuedAt = lastNow;
  if (history.size() == kHistoryLimit) {
    history.pop_front();
    ++recordBase;
  }
  // Numbers keep counting past evictions: after the first one recordBase is 1 and 99,999 entries
  // remain, so the new event gets 100,000.
  item.record = recordBase + history.size();
  history.push_back({item.event, Fate::Queued});
  queue.push_back(std::move(item));
  TrimQueue();
  return true;
}

void AnalyticsClient::SetFate(const Queued& item, Fate fate) {
  // The entry may already have left the history; the first test also keeps the unsigned
  // subtraction from wrapping.
  if (item.record >= recordBase && item.record - recordBase < history.size())
    history[item.record - recordBase].fate = fate;
}

void AnalyticsClient::TrimQueue() {
  while (queue.size() > config.queueLimit) {
    SetFate(queue.front(), Fate::Dropped);
    queue.pop_front();
    ++droppedForSpace;
    if (!warnedFull) {
      warnedFull = true;
      Log::Warning("[Services] The event queue is full (" + std::to_string(config.queueLimit) +
                   " events); the oldest waiting events are dropped");
    }
  }
}

void AnalyticsClient::Requeue(double now) {
  // Walking backwards while pushing to the front restores the original order; trimming then starts
  // with the batch just put back, as it holds the oldest events.
  for (auto it = inFlight.rbegin(); it != inFlight.rend(); ++it) queue.push_front(std::move(*it));
  inFlight.clear();
  TrimQueue();
  // With the defaults the pauses run 1, 2, 4, 8, 16, then 30 seconds.
  pause = pause <= 0 ? config.retrySeconds : std::min(pause * 2, config.maxRetrySeconds);
  nextAttempt = now + pause;
}

std::string AnalyticsClient::BatchBody(const std::vector<Queued>& batch) const {
  nlohmann::json events = nlohmann::json::array();
  for (const Queued& item : batch) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : item.event.params) params[key] = value;
    // Set after the caller's parameters, so one named event_id cannot replace the id.
    params["event_id"] = item.event.id;
    events.push_back({{"name", item.event.name}, {"params", std::move(params)}});
  }
  return nlohmann::json{{"client_id", config.clientId}, {"events", std::move(events)}}.dump();
}

void AnalyticsClient::Discard() {
  on = false;
  for (const Queued& item : inFlight) SetFate(item, Fate::Dropped);
  for (const Queued& item : queue) SetFate(item, Fate::Dropped);
  inFlight.clear();
  queue.clear();
  request.reset();  // dropping a request in flight aborts it
  pause = 0;
  nextAttempt = 0;
}

void AnalyticsClient::Poll(double now) {
  lastNow = now;
  if (handshake && handshake->IsDone()) {
    std::string status = handshake->Result() == WebRequestResult::Success
                             ? std::string("Available")
                             : "UnavailableOther (" + Failure(*handshake) + ")";
    handshake.reset();
    if (auto done = std::move(handshakeDone)) done(status);
  }

  if (request && request->IsDone()) {
    if (request->Result() == WebRequestResult::Success) {
      for (const Queued& item : inFlight) SetFate(item, Fate::Sent);
      inFlight.clear();
      if (pause > 0) Log::Info("[Services] The collector answers again; waiting events are being sent");
      pause = 0;
    } else if (Refused(*request)) {
      Log::Error("[Services] The collector refused a batch of " + std::to_string(inFlight.size()) + " events (" +
                 Failure(*request) + "); the batch is dropped");
      for (const Queued& item : inFlight) SetFate(item, Fate::Dropped);
      inFlight.clear();
    } else {
      // A pause above zero means this outage was already reported.
      if (pause <= 0)
        Log::Warning("[Services] Events wait in the queue: the collector cannot be reached (" + Failure(*request) + ")");
      Requeue(now);
    }
    request.reset();
  }

  if (request || queue.empty() || now < nextAttempt) return;
  // A full batch goes at once, a smaller one when its oldest event has waited batchSeconds; events
  // put back keep their queuedAt, so that wait is not repeated.
  if (queue.size() < config.batchSize && now - queue.front().queuedAt < config.batchSeconds) return;
  size_t count = std::min(config.batchSize, queue.size());
  for (size_t i = 0; i < count; ++i) {
    inFlight.push_back(std::move(queue.front()));
    queue.pop_front();
  }
  request = WebRequest::PostJson(config.collectUrl, BatchBody(inFlight));
  request->Send();
}

}  // namespace engine
