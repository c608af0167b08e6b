#include "tools/catalogue-server/public_address.h"

namespace catalogue {

bool PublicAddress::Normalize(std::string_view address, std::string& normalized) {
  size_t schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos) return false;
  std::string_view scheme = address.substr(0, schemeEnd);
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = address.substr(schemeEnd + 3);
  std::string_view host = rest.substr(0, rest.find('/'));
  if (host.empty() || host.front() == ':' || host.find('@') != std::string_view::npos) return false;
  // Printable characters only, and none that the answers' JSON or a query would read
  // differently: the address is copied into every answer as it is.
  for (char c : address)
    if (c <= ' ' || c > '~' || c == '"' || c == '\\' || c == '?' || c == '#') return false;
  normalized = std::string(address);
  while (normalized.size() > 1 && normalized.back() == '/') normalized.pop_back();
  normalized += '/';
  return true;
}

}  // namespace catalogue
