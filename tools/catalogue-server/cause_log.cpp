#include "tools/catalogue-server/cause_log.h"

namespace catalogue {
namespace {

// Control bytes and bytes past ASCII as \xNN, so that what a client sent can neither
// colour a terminal nor start a line of its own.
std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

void CauseLog::Write(const std::string& cause, const std::string& detail, Clock::time_point now) {
  if (!sink) return;
  std::string line;
  {
    std::lock_guard lock(mutex);
    auto [it, added] = causes.try_emplace(cause, Seen{now, 0});
    Seen& seen = it->second;
    if (!added && now - seen.last < interval) {
      ++seen.skipped;
      return;
    }
    line = detail.empty() ? cause : cause + ": " + Printable(detail);
    if (seen.skipped > 0) line += " (" + std::to_string(seen.skipped) + " more since the last line)";
    seen.last = now;
    seen.skipped = 0;
  }
  sink(line);
}

}  // namespace catalogue
