#include "tools/catalogue-server/nats_push_bus.h"

#include <nats/nats.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace catalogue {
namespace {

constexpr int64_t kFirstWaitMs = 100, kLongestWaitMs = 5000;

int64_t ReconnectDelay(natsConnection*, int attempts, void*) {
  return std::min<int64_t>(kLongestWaitMs, kFirstWaitMs << std::clamp(attempts, 0, 6));
}

}  // namespace

struct NatsPushBus::Client {
  natsOptions* options = nullptr;
  natsConnection* connection = nullptr;
  natsSubscription* subscription = nullptr;
  // The client's callbacks run on its own thread; the closed one comes last, so once it
  // has run none of them will touch the bus again.
  std::mutex mutex;
  std::condition_variable closedSignal;
  bool closed = false;

  ~Client() {
    if (subscription) natsSubscription_Unsubscribe(subscription);
    if (connection) natsConnection_Close(connection);
    natsSubscription_Destroy(subscription);
    natsConnection_Destroy(connection);
    natsOptions_Destroy(options);
  }
};

NatsPushBus::NatsPushBus(PushSubscriber::Limits limits, std::function<void(int)> delivered,
                         std::function<void(const std::string&)> problem)
    : hub(limits), delivered(std::move(delivered)), problem(std::move(problem)), client(std::make_unique<Client>()) {}

NatsPushBus::~NatsPushBus() {
  Close();
  client.reset();
}

std::unique_ptr<NatsPushBus> NatsPushBus::Open(const std::string& address, PushSubscriber::Limits limits,
                                               std::function<void(int)> delivered,
                                               std::function<void(const std::string&)> problem, std::string& error) {
  std::unique_ptr<NatsPushBus> bus(new NatsPushBus(limits, std::move(delivered), std::move(problem)));
  Client& c = *bus->client;
  auto lost = [](natsConnection*, void* self) {
    auto* me = static_cast<NatsPushBus*>(self);
    if (me->problem && !me->closing) me->problem("push bus lost: pushes reach this node's streams only until it is back");
  };
  auto back = [](natsConnection*, void* self) {
    auto* me = static_cast<NatsPushBus*>(self);
    if (me->problem && !me->closing) me->problem("push bus connected again");
  };
  auto ended = [](natsConnection*, void* self) {
    Client& client = *static_cast<NatsPushBus*>(self)->client;
    std::lock_guard lock(client.mutex);
    client.closed = true;
    client.closedSignal.notify_all();
  };
  natsStatus status = natsOptions_Create(&c.options);
  if (status == NATS_OK) status = natsOptions_SetURL(c.options, address.c_str());
  // The node that takes a push hands it to its own streams; its echo would be a repeat.
  if (status == NATS_OK) status = natsOptions_SetNoEcho(c.options, true);
  if (status == NATS_OK) status = natsOptions_SetMaxReconnect(c.options, -1);
  if (status == NATS_OK) status = natsOptions_SetCustomReconnectDelay(c.options, ReconnectDelay, nullptr);
  // With a callback for the first connection the client connects in the background
  // when the bus is not there at start; without one it would wait in Connect, the node
  // neither serving nor stopping, until the bus came.
  auto connected = [](natsConnection*, void* self) {
    auto* me = static_cast<NatsPushBus*>(self);
    if (me->problem && !me->closing) me->problem("push bus connected");
  };
  if (status == NATS_OK) status = natsOptions_SetRetryOnFailedConnect(c.options, true, connected, bus.get());
  if (status == NATS_OK) status = natsOptions_SetDisconnectedCB(c.options, lost, bus.get());
  if (status == NATS_OK) status = natsOptions_SetReconnectedCB(c.options, back, bus.get());
  if (status == NATS_OK) status = natsOptions_SetClosedCB(c.options, ended, bus.get());
  if (status == NATS_OK) {
    status = natsConnection_Connect(&c.connection, c.options);
    if (status == NATS_NOT_YET_CONNECTED) status = NATS_OK;  // it keeps trying in the background
  }
  auto arrived = [](natsConnection*, natsSubscription*, natsMsg* message, void* self) {
    static_cast<NatsPushBus*>(self)->Arrived(natsMsg_GetData(message), natsMsg_GetDataLength(message));
    natsMsg_Destroy(message);
  };
  if (status == NATS_OK) status = natsConnection_Subscribe(&c.subscription, c.connection, kSubject, arrived, bus.get());
  if (status != NATS_OK) {
    error = std::string("cannot set up the push bus (") + natsStatus_GetText(status) + ")";
    return nullptr;
  }
  return bus;
}

void NatsPushBus::Arrived(const char* data, int size) {
  int count = hub.Broadcast(std::string(data, static_cast<size_t>(std::max(size, 0))));
  if (delivered) delivered(count);
}

int NatsPushBus::Broadcast(const std::string& data) {
  int count = hub.Broadcast(data);
  // Published only while connected: a push held back until the bus returns would reach
  // the other nodes' players late and out of turn.
  if (!Ready() || natsConnection_Publish(client->connection, kSubject, data.data(), static_cast<int>(data.size())) !=
                      NATS_OK)
    ++undelivered;
  return count;
}

bool NatsPushBus::Ready() const {
  return client->connection && natsConnection_Status(client->connection) == NATS_CONN_STATUS_CONNECTED;
}

void NatsPushBus::Close() {
  if (closing.exchange(true)) return;
  hub.Close();
  if (!client->connection) return;
  natsConnection_Close(client->connection);
  std::unique_lock lock(client->mutex);
  client->closedSignal.wait_for(lock, std::chrono::seconds(5), [&] { return client->closed; });
}

}  // namespace catalogue
