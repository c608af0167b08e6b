// nats-server on a loopback port for the push bus tests, started and stopped by the
// test (stopped and started again on the same port, as an outage).
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace servertest {

class NatsServer {
 public:
  NatsServer() = default;
  ~NatsServer();
  NatsServer(const NatsServer&) = delete;
  NatsServer& operator=(const NatsServer&) = delete;

  // The nats-server program, empty when it is not installed.
  static std::string Program();
  // Starts it on port (0: a free one the first time, the same one again after Stop).
  bool Start(std::string& error, int port = 0);
  void Stop();
  int Port() const { return port; }
  std::string Address() const { return "nats://127.0.0.1:" + std::to_string(port); }

 private:
  TempFolder folder;
  pid_t pid = -1;
  int port = 0;
};

}  // namespace servertest
