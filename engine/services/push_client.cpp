/*
 * Runs a blocking libcurl transfer on a worker thread and hands its events to the thread that
 * calls Poll. Run calls Stream once per connection and sleeps between attempts; during a transfer
 * WriteStream feeds the parser, and completed events go through Arrive into a queue. The mutex
 * guards that queue, and atomics carry the stop and connection state. The handlers are called from
 * Poll alone, never from the worker.
 */
#include "engine/services/push_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/net/authority_bundle.h"
#include "engine/services/detail/event_stream_parser.h"

namespace engine {
namespace {

// Lives on the stack of Stream for one connection, so a line cut off by a lost connection never
// mixes with the next stream.
struct StreamState {
  PushClient* client = nullptr;
  services::detail::EventStreamParser parser;
  std::function<void(services::detail::StreamEvent&&)> deliver;
  const std::atomic<bool>* stopping = nullptr;
  bool checkedType = false;
  bool wrongType = false;
  CURL* easy = nullptr;
};

size_t WriteStream(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<StreamState*>(user);
  // The first body bytes come after the headers, so the type is known here. Matching the prefix
  // lets "text/event-stream; charset=utf-8" pass. Returning 0 for a non-empty chunk makes libcurl
  // abort the transfer.
  if (!state.checkedType) {
    state.checkedType = true;
    char* type = nullptr;
    curl_easy_getinfo(state.easy, CURLINFO_CONTENT_TYPE, &type);
    if (!type || std::string_view(type).rfind("text/event-stream", 0) != 0) {
      state.wrongType = true;
      return 0;
    }
  }
  for (services::detail::StreamEvent& event : state.parser.Feed(std::string_view(data, size * count)))
    state.deliver(std::move(event));
  if (state.parser.Malformed()) return 0;
  return size * count;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& state = *static_cast<StreamState*>(user);
  // libcurl calls this also while no data flows, so Stop can end a silent stream; a nonzero result
  // aborts the transfer.
  return state.stopping->load() ? 1 : 0;
}

}  // namespace

PushClient::PushClient(Config configuration) : config(std::move(configuration)) {}

PushClient::~PushClient() { Stop(); }

void PushClient::Start() {
  // The thread stays joinable until Stop joins it, so a second Start does nothing.
  if (thread.joinable()) return;
  stopping = false;
  authorities = AuthorityBundle::Get();
  thread = std::thread([this] { Run(); });
}

void PushClient::Stop() {
  stopping = true;
  wake.notify_all();
  if (thread.joinable()) thread.join();
  // Cleared after the join, when the worker can no longer set it.
  connected = false;
}

void PushClient::Arrive(Arrival arrival) {
  std::lock_guard lock(mutex);
  arrived.push_back(std::move(arrival));
}

void PushClient::Run() {
  double pause = config.retrySeconds;
  while (!stopping) {
    // Stream raises the count when a token arrives. Comparing it afterwards tells a connection
    // that worked from one that failed early, and only the former resets the pause.
    int before = connections.load();
    std::string reason;
    Stream(reason);
    connected = false;
    // A requested stop is not reported as a loss.
    if (stopping) break;
    if (connections.load() != before) pause = config.retrySeconds;
    Arrive({Arrival::Kind::Lost, reason});
    std::unique_lock lock(mutex);
    // The wait releases the mutex while it sleeps, so Poll can still take arrivals. With the
    // default settings the pauses are 0.5, 1, 2, 4, 8, 16, then 30 seconds.
    wake.wait_for(lock, std::chrono::duration<double>(pause), [this] { return stopping.load(); });
    pause = std::min(pause * 2, config.maxRetrySeconds);
  }
}

void PushClient::Stream(std::string& reason) {
  CURL* easy = curl_easy_init();
  if (!easy) {
    reason = "cannot start a transfer";
    return;
  }
  StreamState state;
  state.client = this;
  state.stopping = &stopping;
  state.easy = easy;
  state.deliver = [this](services::detail::StreamEvent&& event) {
    if (event.type == "token") {
      // exchange returns the old value, so only the first token of a connection counts it.
      // Connected is queued ahead of the token, and Poll keeps that order.
      if (!connected.exchange(true)) {
        ++connections;
        Arrive({Arrival::Kind::Connected, {}});
      }
      Arrive({Arrival::Kind::Token, std::move(event.data)});
    } else if (event.type == "message") {
      Arrive({Arrival::Kind::Message, std::move(event.data)});
    }
  };
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = curl_slist_append(nullptr, "Accept: text/event-stream");
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  curl_easy_setopt(easy, CURLOPT_URL, config.streamUrl.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  // Keeps libcurl from using signals, which are process-wide and do not suit a transfer on a
  // worker thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Makes a status of 400 or above fail the transfer instead of passing its body to WriteStream.
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Less than one byte a second for this long ends the transfer. The cast cuts 0.5 to 0, which
  // would switch the check off, so 1 is the least.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(config.idleSeconds)));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Numbrush");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteStream);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
  // Progress callbacks are off by default; without this line Progress would not run.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
  curl_blob blob{};
  if (authorities) {
    // libcurl reads the certificates in place, so the string must outlive the transfer; the
    // authorities member holds it.
    blob = {const_cast<char*>(authorities->data()), authorities->size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
  CURLcode code = curl_easy_perform(easy);
  // Both of these end in the same libcurl write error, so the state is asked first for the real
  // cause.
  if (state.wrongType) reason = "the answer is not an event stream";
  else if (state.parser.Malformed()) reason = "a malformed event stream";
  else if (code == CURLE_OK) reason = "the server ended the stream";
  else reason = errorText[0] ? errorText : curl_easy_strerror(code);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
}

void PushClient::Poll() {
  std::deque<Arrival> batch;
  {
    std::lock_guard lock(mutex);
    // The lock covers only the swap, so slow handlers do not hold up the worker.
    batch.swap(arrived);
  }
  for (Arrival& arrival : batch) {
    switch (arrival.kind) {
      case Arrival::Kind::Connected:
        Log::Info(reportedLoss ? "[Services] Push stream connected again" : "[Services] Push stream connected");
        reportedLoss = false;
        break;
      case Arrival::Kind::Lost:
        // Further failed attempts stay quiet until a Connected arrival clears the flag.
        if (!reportedLoss) Log::Warning("[Services] Push stream lost (" + arrival.text + "); reconnecting");
        reportedLoss = true;
        break;
      case Arrival::Kind::Token:
        if (onToken) onToken(arrival.text);
        break;
      case Arrival::Kind::Message: {
        // With exceptions turned off, bad JSON gives a discarded value, which is not an object and
        // so takes the warning path.
        nlohmann::json data = nlohmann::json::parse(arrival.text, nullptr, false);
        if (!data.is_object()) {
          Log::Warning("[Services] Push message ignored: its data is not a JSON object");
          break;
        }
        Data fields;
        // Values other than strings are passed as their JSON text: the number 5 becomes "5".
        for (const auto& [key, value] : data.items()) fields[key] = value.is_string() ? value.get<std::string>() : value.dump();
        if (onMessage) onMessage(fields);
        break;
      }
    }
  }
}

}  // namespace engine
