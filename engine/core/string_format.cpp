/*
 * Builds the result in one pass over the pattern, testing for doubled braces before placeholders.
 * A brace group that is not a number, or whose index has no argument, is copied as ordinary text.
 */
#include "engine/core/string_format.h"

namespace engine::core::detail {

std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
    } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      ++i;
    } else if (c == '{') {
      size_t close = pattern.find('}', i);
      size_t index = 0;
      bool numeric = close != std::string_view::npos && close > i + 1;
      for (size_t k = i + 1; numeric && k < close; ++k) {
        if (pattern[k] < '0' || pattern[k] > '9') numeric = false;
        else index = index * 10 + size_t(pattern[k] - '0');
      }
      // For "{1}" with two arguments, args[1] is appended and i jumps to the closing brace;
      // inserted text is not scanned again. With "{5}" only the brace is copied here, and the loop
      // goes on at '5'.
      if (numeric && index < args.size()) {
        out += args[index];
        i = close;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine::core::detail
