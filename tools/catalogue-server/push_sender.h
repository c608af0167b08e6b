#pragma once

#include <string>

namespace catalogue {

// The admin side of push messages: posts data to a running server's admin path with the
// admin key, verifying the server's certificate (caFile: an extra authority, may be empty).
class PushSender {
 public:
  // The number of subscribers that got it, or -1 with error filled.
  static int Send(const std::string& origin, const std::string& adminPath, const std::string& adminKey,
                  const std::string& caFile, const std::string& data, std::string& error);
};

}  // namespace catalogue
