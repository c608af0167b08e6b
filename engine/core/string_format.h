// Indexed text formatting: Format replaces {0}, {1}, ... in a pattern with its
// arguments, as the game's log texts are written ("[Gallery] Success: {0}, Path: {1}").
// "{{" and "}}" give literal braces.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace core::detail {
template <typename T>
std::string ToText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace core::detail

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return core::detail::FormatIndexed(pattern, {core::detail::ToText(args)...});
}

}  // namespace engine
