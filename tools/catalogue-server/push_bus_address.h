// A push bus address, nats://HOST:PORT, checked whole before anything connects.
#pragma once

#include <string>
#include <string_view>

namespace catalogue {

class PushBusAddress {
 public:
  // True for nats:// with a host name, an IPv4 address or a bracketed IPv6 address,
  // and a port 1 to 65535; nothing else (no user, password, path or query).
  static bool Check(std::string_view address);
};

}  // namespace catalogue
