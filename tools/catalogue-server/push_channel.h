// Where the push path's subscribers live and how a message reaches them. One process
// keeps them in memory (PushHub); a deployment of several servers can put a shared
// message bus behind the same interface.
#pragma once

#include <memory>
#include <string>

#include "tools/catalogue-server/push_subscriber.h"

namespace catalogue {

class PushChannel {
 public:
  virtual ~PushChannel() = default;
  virtual std::shared_ptr<PushSubscriber> Subscribe() = 0;
  virtual void Unsubscribe(const std::shared_ptr<PushSubscriber>& subscriber) = 0;
  // Sends the data (one JSON object as text) to every subscriber; how many took it.
  virtual int Broadcast(const std::string& data) = 0;
  virtual int Count() const = 0;
  // Subscribers closed so far for falling behind.
  virtual long long Dropped() const = 0;
  // Ends every stream (the server stops).
  virtual void Close() = 0;
  // Whether messages reach every node (a shared bus is connected).
  virtual bool Ready() const { return true; }
  // Messages that could not be handed on to the other nodes.
  virtual long long Undelivered() const { return 0; }
};

}  // namespace catalogue
