// Push across nodes: the streams of this node in a PushHub, and every broadcast also
// published once on a NATS subject that every node subscribes to. The connection does
// not receive its own messages (no echo), so the node that took the push hands it to
// its own streams directly and the others hand it to theirs when it arrives. A node
// that loses the bus keeps its own streams, reconnects with growing waits (0.1 s
// doubling up to 5 s), reports not ready, and counts the pushes it could not publish.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "tools/catalogue-server/push_channel.h"
#include "tools/catalogue-server/push_hub.h"

namespace catalogue {

class NatsPushBus : public PushChannel {
 public:
  static constexpr const char* kSubject = "numbrush.push";

  // Starts connecting to address (checked with PushBusAddress); the connection comes up
  // in the background, so a bus that is down at start is not an error. delivered is
  // called with the count of this node's streams a message from another node reached;
  // problem with a line when the bus is lost or comes back. Null with error filled
  // when the client cannot be set up.
  static std::unique_ptr<NatsPushBus> Open(const std::string& address, PushSubscriber::Limits limits,
                                           std::function<void(int)> delivered,
                                           std::function<void(const std::string&)> problem, std::string& error);
  ~NatsPushBus() override;

  std::shared_ptr<PushSubscriber> Subscribe() override { return hub.Subscribe(); }
  void Unsubscribe(const std::shared_ptr<PushSubscriber>& subscriber) override { hub.Unsubscribe(subscriber); }
  // This node's streams now, and a publish for the others; returns this node's count.
  int Broadcast(const std::string& data) override;
  int Count() const override { return hub.Count(); }
  long long Dropped() const override { return hub.Dropped(); }
  // Ends every stream and leaves the bus; after it no callback of the bus runs.
  void Close() override;
  bool Ready() const override;
  long long Undelivered() const override { return undelivered.load(); }

 private:
  struct Client;
  NatsPushBus(PushSubscriber::Limits limits, std::function<void(int)> delivered,
              std::function<void(const std::string&)> problem);
  void Arrived(const char* data, int size);

  PushHub hub;
  std::function<void(int)> delivered;
  std::function<void(const std::string&)> problem;
  std::unique_ptr<Client> client;
  std::atomic<long long> undelivered{0};
  std::atomic<bool> closing{false};
};

}  // namespace catalogue
