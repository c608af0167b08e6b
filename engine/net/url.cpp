/*
 * Turns text into URL-ready ASCII byte by byte. Escape does the encoding; EscapeForm runs it on
 * the pieces between spaces, and FormEncode on each name and value before joining them.
 */
#include "engine/net/url.h"

namespace engine {

std::string Url::Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Bytes from 0x80 up would be negative in a signed char and index outside kHex.
    auto b = static_cast<unsigned char>(c);
    bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                      b == '_' || b == '.' || b == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      // High half first: byte 0x2F gives 2 and 15, so "%2F".
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string Url::EscapeForm(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (start <= text.size()) {
    size_t space = text.find(' ', start);
    out += Escape(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) break;
    out += '+';
    start = space + 1;
  }
  return out;
}

std::string Url::FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Each field writes at least "=", so only the first finds out empty.
    if (!out.empty()) out += '&';
    out += Escape(name);
    out += '=';
    out += Escape(value);
  }
  return out;
}

}  // namespace engine
