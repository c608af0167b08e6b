// Push messages over a Server-Sent Events stream (HTTPS, certificates verified like every
// transfer of the engine). The stream's first event ("token") carries the device token;
// "message" events carry a JSON object of strings. The stream runs on a thread of its
// own and reconnects after a pause that doubles from retrySeconds up to maxRetrySeconds
// (back to the start once a connection has delivered its token); a stream silent for
// idleSeconds counts as lost. Poll() on the main thread delivers what arrived to the
// handlers, in order. The token is handed to onToken only and never logged.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class PushClient {
 public:
  using Data = std::map<std::string, std::string>;
  struct Config {
    std::string streamUrl;
    double retrySeconds = 0.5;
    double maxRetrySeconds = 30;
    double idleSeconds = 45;  // the server sends a comment line every 15 s
  };

  explicit PushClient(Config config);
  ~PushClient();
  PushClient(const PushClient&) = delete;
  PushClient& operator=(const PushClient&) = delete;

  void Start();
  // Ends the stream and joins its thread; safe to call twice.
  void Stop();
  bool Running() const { return thread.joinable(); }

  // Main thread: calls the handlers for every event that arrived since the last call.
  void Poll();

  std::function<void(const std::string& token)> onToken;
  std::function<void(const Data& data)> onMessage;

  // Connections that delivered a token so far (reconnects count again).
  int Connections() const { return connections.load(); }
  bool Connected() const { return connected.load(); }

 private:
  struct Arrival {
    enum class Kind { Token, Message, Lost, Connected } kind;
    std::string text;
  };
  void Run();
  // One connection; returns when it ends, with what ended it in reason.
  void Stream(std::string& reason);
  void Arrive(Arrival arrival);

  Config config;
  std::shared_ptr<const std::string> authorities;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Arrival> arrived;
  std::atomic<bool> stopping{false};
  std::atomic<bool> connected{false};
  std::atomic<int> connections{0};
  bool reportedLoss = false;  // main thread: one line per outage
};

}  // namespace engine
