// The address that file references in the answers are appended to when the files are
// served from somewhere other than this server (a static host, object storage, a CDN).
#pragma once

#include <string>
#include <string_view>

namespace catalogue {

class PublicAddress {
 public:
  // Checks an http:// or https:// address with a host and no characters that would
  // need escaping inside a JSON string or an HTTP header, and gives it with exactly
  // one trailing slash. False when it is not such an address.
  static bool Normalize(std::string_view address, std::string& normalized);
};

}  // namespace catalogue
