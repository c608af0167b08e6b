// engine/storage number and flag text of the XML object mapping, in the invariant
// culture whatever the process locale: what the platform's XmlConvert writes and reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class XmlText {
 public:
  // Shortest text that reads back to the same 32-bit float: "0.5", "1E-05", "1.5E+10",
  // "-0", "INF", "-INF", "NaN". Scientific form when the decimal exponent is below -5 or
  // past the digit count (at least 9), as the round-trip format does.
  static std::string FormatFloat(float value);
  static std::string FormatInt(int value);
  static std::string FormatBool(bool value) { return value ? "true" : "false"; }

  // Leading and trailing XML white space is allowed, as is a leading sign. Nothing for
  // text that is not wholly a number of the type (or an int out of range).
  static std::optional<float> ParseFloat(std::string_view text);
  static std::optional<int> ParseInt(std::string_view text);
  // "true", "false", "1", "0".
  static std::optional<bool> ParseBool(std::string_view text);
};

}  // namespace engine
