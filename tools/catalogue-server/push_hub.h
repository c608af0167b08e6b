// The push service's subscribers kept in this process: one bounded queue per open
// event stream. Each subscriber gets a device token of its own (random, kept in memory
// only); a broadcast frames the message once and offers it to every queue, and the
// stream's connection writes it when it is woken.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "tools/catalogue-server/push_channel.h"

namespace catalogue {

class PushHub : public PushChannel {
 public:
  explicit PushHub(PushSubscriber::Limits limits = {}) : limits(limits) {}

  std::shared_ptr<PushSubscriber> Subscribe() override;
  void Unsubscribe(const std::shared_ptr<PushSubscriber>& subscriber) override;
  int Broadcast(const std::string& data) override;
  int Count() const override;
  long long Dropped() const override { return dropped.load(); }
  void Close() override;

  // The bytes of one message event on the stream.
  static std::string Frame(const std::string& data);

 private:
  const PushSubscriber::Limits limits;
  mutable std::mutex mutex;
  std::vector<std::shared_ptr<PushSubscriber>> subscribers;
  bool closed = false;
  std::atomic<long long> dropped{0};
};

}  // namespace catalogue
