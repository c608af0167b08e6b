// The push service's subscribers: one queue per open event stream. Each subscriber gets
// a device token of its own (random, kept in memory only); a broadcast puts the message
// into every queue, and the stream's writer thread sends it.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace catalogue {

class PushHub {
 public:
  class Subscriber {
   public:
    const std::string& Token() const { return token; }
    // The next message, waiting up to seconds; nullopt on time-out or when the hub closed.
    std::optional<std::string> Next(double seconds);
    bool Closed() const;

   private:
    friend class PushHub;
    std::string token;
    mutable std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> queue;
    bool closed = false;
  };

  std::shared_ptr<Subscriber> Subscribe();
  void Unsubscribe(const std::shared_ptr<Subscriber>& subscriber);
  // Queues the data (one JSON object as text) for every subscriber; returns how many.
  int Broadcast(const std::string& data);
  int Count() const;
  // Ends every stream (the server stops).
  void Close();

 private:
  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Subscriber>> subscribers;
  bool closed = false;
};

}  // namespace catalogue
