/*
 * Fans each broadcast out to the open streams' queues, under one mutex that guards the subscriber
 * list and the closed mark. A subscriber joins through Subscribe and leaves through Unsubscribe,
 * or earlier when a broadcast finds it closed. The hub's mutex is taken before a subscriber's, and
 * Broadcast and Close run wake callbacks while holding it, so a callback must not call a hub
 * method that locks: std::mutex is not recursive.
 */
#include "tools/catalogue-server/push_hub.h"

#include <openssl/rand.h>

#include <algorithm>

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

std::string PushHub::Frame(const std::string& data) { return "event: message\ndata: " + data + "\n\n"; }

std::shared_ptr<PushSubscriber> PushHub::Subscribe() {
  auto subscriber = std::make_shared<PushSubscriber>(NewToken(), limits);
  std::lock_guard lock(mutex);
  // After Close, a new subscriber is handed out already closed, so it takes no messages.
  if (closed) subscriber->Close();
  subscribers.push_back(subscriber);
  return subscriber;
}

void PushHub::Unsubscribe(const std::shared_ptr<PushSubscriber>& subscriber) {
  std::lock_guard lock(mutex);
  std::erase(subscribers, subscriber);
  if (subscribers.empty()) std::vector<std::shared_ptr<PushSubscriber>>().swap(subscribers);
}

int PushHub::Broadcast(const std::string& data) {
  auto message = std::make_shared<const std::string>(Frame(data));
  std::lock_guard lock(mutex);
  int delivered = 0;
  // A subscriber that falls behind is closed and leaves the list here; its connection
  // notices the close and ends the stream.
  std::erase_if(subscribers, [&](const std::shared_ptr<PushSubscriber>& subscriber) {
    if (subscriber->Offer(message)) {
      ++delivered;
      return false;
    }
    // Counted once per subscriber, since an overflowed one is also closed and leaves the list in
    // this same pass.
    if (subscriber->Overflowed()) ++dropped;
    return subscriber->Closed();
  });
  return delivered;
}

int PushHub::Count() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(subscribers.size());
}

void PushHub::Close() {
  std::lock_guard lock(mutex);
  closed = true;
  for (const auto& subscriber : subscribers) subscriber->Close();
}

}  // namespace catalogue
