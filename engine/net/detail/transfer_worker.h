// Internal to engine/net: the transfer thread and the state it shares with requests.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/net/web_request.h"

namespace engine::net::detail {

// One transfer. The set-up fields are written on the main thread before the transfer
// is handed over and only read afterwards. The outcome fields are written by the
// transfer thread before it sets `finished` (release) and read by the main thread
// after it sees `finished` (acquire).
struct Transfer {
  // Set-up.
  std::string method;
  std::string url;
  std::string postBody;
  std::string contentType;  // of a POST body
  std::vector<std::string> requestHeaders;  // "Name: value", checked by WebRequest
  // The system authorities plus the extra one, when an extra one is set (shared, never
  // changed once made).
  std::shared_ptr<const std::string> authorities;
  size_t maxBodyBytes = 0;
  long timeLimitSeconds = 0;  // 0: none (the caller counts its own time)

  // Outcome.
  bool connectionError = false;
  long responseCode = 0;
  std::string error;
  std::string body;
  std::vector<std::pair<std::string, std::string>> responseHeaders;  // of the final answer
  std::atomic<bool> finished{false};

  // Written by the main thread, read by the transfer thread.
  std::atomic<bool> abortRequested{false};
  // Set by the transfer thread when the transfer gets a connection of its own (it may
  // first wait behind the per-host connection cap).
  std::atomic<bool> onConnection{false};
};

// Runs every transfer of the process on one thread over a libcurl multi handle. At most
// kMaxConnectionsPerHost transfers per host run at once; the others wait, in the order
// they came, without their time limit running.
class TransferWorker {
 public:
  static constexpr int kMaxConnectionsPerHost = WebRequest::kMaxConnectionsPerHost;
  static TransferWorker& Instance();
  ~TransferWorker();

  void Start(std::shared_ptr<Transfer> transfer);
  // Transfers started and not finished yet, over the whole process.
  static int InFlight();
  // The transfer thread drops the transfer soon; its outcome is not read any more.
  void Abort(const std::shared_ptr<Transfer>& transfer);

 private:
  TransferWorker();
  void Run();
  void Wake();

  std::mutex mutex;
  std::vector<std::shared_ptr<Transfer>> incoming;
  bool stopping = false;
  void* multi = nullptr;  // CURLM*, used only by the transfer thread after start-up
  std::thread thread;
};

}  // namespace engine::net::detail
