/*
 * Hands each broadcast message to every subscriber's own queue, where Next waits for it. The hub's
 * mutex guards the list and is taken before a subscriber's mutex, which guards that queue; keep
 * this order to avoid deadlock. Next takes only its own, so a waiting stream never blocks the hub.
 */
#include "tools/catalogue-server/push_hub.h"

#include <openssl/rand.h>

#include <algorithm>
#include <chrono>

namespace catalogue {
namespace {

// 32 random bytes from the system's strong source, as hexadecimal text.
std::string NewToken() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

}  // namespace

std::optional<std::string> PushHub::Subscriber::Next(double seconds) {
  std::unique_lock lock(mutex);
  // The condition is tested before sleeping, so a message queued earlier is returned at once.
  ready.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return closed || !queue.empty(); });
  // Testing the queue rather than closed lets messages queued before Close still be drained.
  if (queue.empty()) return std::nullopt;
  std::string message = std::move(queue.front());
  queue.pop_front();
  return message;
}

bool PushHub::Subscriber::Closed() const {
  std::lock_guard lock(mutex);
  return closed;
}

std::shared_ptr<PushHub::Subscriber> PushHub::Subscribe() {
  auto subscriber = std::make_shared<Subscriber>();
  subscriber->token = NewToken();
  std::lock_guard lock(mutex);
  // A subscriber joining after Close starts closed, so its Next does not wait.
  subscriber->closed = closed;
  subscribers.push_back(subscriber);
  return subscriber;
}

void PushHub::Unsubscribe(const std::shared_ptr<Subscriber>& subscriber) {
  std::lock_guard lock(mutex);
  std::erase(subscribers, subscriber);
}

int PushHub::Broadcast(const std::string& data) {
  std::lock_guard lock(mutex);
  for (const auto& subscriber : subscribers) {
    {
      std::lock_guard inner(subscriber->mutex);
      subscriber->queue.push_back(data);
    }
    subscriber->ready.notify_all();
  }
  // Counts the queues filled, not the messages already sent.
  return static_cast<int>(subscribers.size());
}

int PushHub::Count() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(subscribers.size());
}

void PushHub::Close() {
  std::lock_guard lock(mutex);
  closed = true;
  for (const auto& subscriber : subscribers) {
    {
      // Setting the flag under this mutex keeps Next from missing the wake-up between its test and
      // its sleep.
      std::lock_guard inner(subscriber->mutex);
      subscriber->closed = true;
    }
    subscriber->ready.notify_all();
  }
}

}  // namespace catalogue
