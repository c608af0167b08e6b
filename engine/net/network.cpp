/*
 * Answers from the local interface list alone, contacting no server. Each call asks the setting
 * again and scans the interfaces only when no answer is forced.
 */
#include "engine/net/network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace engine {
namespace {

bool AnyInterfaceUp() {
  ifaddrs* list = nullptr;
  // A failed listing reads as unreachable.
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
    // An entry may come without an address, and the family read below would then follow a null
    // pointer.
    if (!entry->ifa_addr) continue;
    int family = entry->ifa_addr->sa_family;
    unsigned flags = entry->ifa_flags;
    found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
            !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return found;
}

}  // namespace

bool Network::IsReachable() {
  std::string mode = Settings::GetString("net.reachability", "auto");
  if (mode == "online") return true;
  if (mode == "offline") return false;
  if (mode != "auto") Log::Warning("[Net] Unknown net.reachability value \"" + mode + "\"; using auto");
  return AnyInterfaceUp();
}

}  // namespace engine
