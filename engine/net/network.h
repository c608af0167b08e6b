// Network reachability as the platform reports it. The setting "net.reachability"
// chooses the answer: "auto" (default) looks for a network interface other than
// loopback that is up and has an address; "online" and "offline" force the answer
// (tests, and runs against a server on this machine).
#pragma once

namespace engine {

class Network {
 public:
  static bool IsReachable();
};

}  // namespace engine
