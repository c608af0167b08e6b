// The certificate authorities TLS peers are verified against: the system store, plus
// the extra authority file named by the setting "net.caFile" (the local authority of a
// catalogue server on this machine).
#pragma once

#include <memory>
#include <string>

namespace engine {

class AuthorityBundle {
 public:
  // The system authorities followed by the extra file's, as one PEM bundle; null when no
  // extra file is set (the system store alone is used then). Kept per file and its
  // modification time; never changed once handed out.
  static std::shared_ptr<const std::string> Get();
};

}  // namespace engine
