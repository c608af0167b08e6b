// The access log: one JSON object per request on one line. Every field is escaped by
// the JSON writer, so a request carrying control bytes or line feeds cannot forge a
// line or reach a terminal raw; query strings are left out except the catalogue's
// public query words.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace catalogue {

class AccessLog {
 public:
  struct Entry {
    std::chrono::system_clock::time_point time;
    std::string client;  // the peer's address
    std::string method;
    std::string target;  // as received; reduced by LoggedPath
    int status = 0;
    size_t bytes = 0;  // body bytes sent
    double seconds = 0;
    std::string problem;  // why a request was refused before it was understood
  };

  static std::string Line(const Entry& entry);
  // The target's path, and its query only where the query is a public catalogue word.
  static std::string LoggedPath(std::string_view target);
};

}  // namespace catalogue
