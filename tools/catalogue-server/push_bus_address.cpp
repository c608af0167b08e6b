/*
 * Splits the address at its last colon and tests the port and host by their characters alone, with
 * no name lookup.
 */
#include "tools/catalogue-server/push_bus_address.h"

namespace catalogue {

bool PushBusAddress::Check(std::string_view address) {
  constexpr std::string_view kScheme = "nats://";
  if (!address.starts_with(kScheme)) return false;
  std::string_view rest = address.substr(kScheme.size());
  // The last colon counts, as a bracketed IPv6 host has colons of its own: [::1]:4222 splits into
  // [::1] and 4222.
  size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view host = rest.substr(0, colon), port = rest.substr(colon + 1);
  // At most five digits keep the number under 100000, so it cannot overflow before the range test
  // below.
  if (port.empty() || port.size() > 5) return false;
  long number = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 65535) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2))
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
        return false;
    return true;
  }
  if (host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
  for (char c : host)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.'))
      return false;
  return true;
}

}  // namespace catalogue
