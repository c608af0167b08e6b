/*
 * Holds messages between the thread that broadcasts and the one that writes the stream; the queue,
 * its byte count and the closed marks change together under one mutex. Closing is final, and it
 * discards what was still queued.
 */
#include "tools/catalogue-server/push_subscriber.h"

namespace catalogue {

bool PushSubscriber::Offer(const Message& message) {
  {
    std::lock_guard lock(mutex);
    if (closed) return false;
    // The new message is counted before it is added: with the default limits the 65th unread
    // message closes the subscriber, and one message larger than maxBytes does so even on an empty
    // queue.
    if (queue.size() + 1 > limits.maxMessages || bytes + message->size() > limits.maxBytes) {
      closed = true;
      overflowed = true;
      std::deque<Message>().swap(queue);  // gives the backlog's memory back now
      bytes = 0;
    } else {
      queue.push_back(message);
      bytes += message->size();
    }
  }
  Wake();
  return !Overflowed();
}

std::vector<PushSubscriber::Message> PushSubscriber::TakeAll() {
  std::lock_guard lock(mutex);
  std::vector<Message> taken(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
  std::deque<Message>().swap(queue);
  bytes = 0;
  return taken;
}

bool PushSubscriber::HasPending() const {
  std::lock_guard lock(mutex);
  return !queue.empty();
}

bool PushSubscriber::Closed() const {
  std::lock_guard lock(mutex);
  return closed;
}

bool PushSubscriber::Overflowed() const {
  std::lock_guard lock(mutex);
  return overflowed;
}

void PushSubscriber::Close() {
  {
    std::lock_guard lock(mutex);
    if (closed) return;
    closed = true;
    std::deque<Message>().swap(queue);
    bytes = 0;
  }
  Wake();
}

size_t PushSubscriber::QueuedBytes() const {
  std::lock_guard lock(mutex);
  return bytes;
}

void PushSubscriber::SetWake(std::function<void()> callback) {
  std::lock_guard lock(mutex);
  wake = std::move(callback);
}

void PushSubscriber::Wake() {
  std::function<void()> callback;
  {
    std::lock_guard lock(mutex);
    // Copied so that the callback runs unlocked and may itself call TakeAll or Closed. A callback
    // replaced meanwhile can still run once more.
    callback = wake;
  }
  if (callback) callback();
}

}  // namespace catalogue
