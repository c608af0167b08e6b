// URL text helpers: percent-escaping for query values and path segments, and
// application/x-www-form-urlencoded bodies.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Url {
 public:
  // Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - _ . ~,
  // so the result can stand inside a query value or a path segment without changing
  // the URL's structure.
  static std::string Escape(std::string_view text);
  // The same escaping with a space written "+" (the form-field convention).
  static std::string EscapeForm(std::string_view text);
  // The fields as an application/x-www-form-urlencoded body ("a=1&b=x%20y").
  static std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);
};

}  // namespace engine
