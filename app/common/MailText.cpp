/*
 * Form-escapes the text, then replaces the "+" that stands for a space: "a b" becomes "a+b", then
 * "a%20b".
 */
#include "app/common/MailText.h"

#include "engine/net/url.h"

namespace MailText {

std::string Escape(const std::string& text) {
  std::string escaped = engine::Url::EscapeForm(text);
  std::string out;
  out.reserve(escaped.size());
  for (char c : escaped) {
    if (c == '+') out += "%20";
    else out += c;
  }
  return out;
}

}  // namespace MailText
