// One open event stream's side of the push service: its device token and a bounded
// queue of messages waiting to be written. A subscriber whose client reads too slowly
// to keep its queue under the bound is closed, and its queue let go, rather than
// holding an ever-growing backlog.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace catalogue {

class PushSubscriber {
 public:
  struct Limits {
    size_t maxMessages = 64;
    size_t maxBytes = 512 * 1024;
  };
  using Message = std::shared_ptr<const std::string>;  // one copy shared by every queue

  PushSubscriber(std::string token, Limits limits) : token(std::move(token)), limits(limits) {}

  const std::string& Token() const { return token; }
  // Queues a message; false when the subscriber is closed, or is closed now because the
  // message would take its queue over the bound.
  bool Offer(const Message& message);
  // Every queued message, oldest first, leaving the queue empty.
  std::vector<Message> TakeAll();
  bool HasPending() const;
  bool Closed() const;
  // Whether the subscriber was closed for falling behind.
  bool Overflowed() const;
  void Close();
  size_t QueuedBytes() const;
  // Called (from any thread) when a message arrives or the subscriber closes.
  void SetWake(std::function<void()> wake);

 private:
  void Wake();

  const std::string token;
  const Limits limits;
  mutable std::mutex mutex;
  std::deque<Message> queue;
  size_t bytes = 0;
  bool closed = false;
  bool overflowed = false;
  std::function<void()> wake;
};

}  // namespace catalogue
