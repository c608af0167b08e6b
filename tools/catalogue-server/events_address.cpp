/*
 * Recognises, validates and masks PostgreSQL addresses by text alone, with no connection or name
 * lookup. Check cuts the address into credentials, host, port, database name and parameters, and
 * passes each piece to a small helper with its own set of permitted characters. Masked does not
 * depend on Check, so it can also be used on an address that Check refuses.
 */
#include "tools/catalogue-server/events_address.h"

#include <cctype>

namespace catalogue {
namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

// The result views a constant, not the address; callers use its length to skip the scheme, and
// empty means no match. The comparison is case-sensitive.
std::string_view Scheme(std::string_view address) {
  for (std::string_view scheme : kSchemes)
    if (address.starts_with(scheme)) return scheme;
  return {};
}

bool Among(char c, std::string_view extra) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || extra.find(c) != std::string_view::npos;
}

// Letters, digits and the given marks, or %XX escapes; at least one character.
bool Word(std::string_view text, std::string_view extra) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // Both hex digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it before
      // any read past the end.
      if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        return false;
      i += 2;
      continue;
    }
    if (!Among(text[i], extra)) return false;
  }
  return true;
}

bool Port(std::string_view port) {
  // Five digits at most keep number below 100000, so the sum cannot overflow.
  if (port.empty() || port.size() > 5) return false;
  long number = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 65535;
}

bool Host(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    // Among lets every letter through, so the extra tests cut them down to the hex digits a-f in
    // either case.
    for (char c : host.substr(1, host.size() - 2))
      if (!Among(c, ":.") || (c > 'f' && c <= 'z') || (c > 'F' && c <= 'Z')) return false;
    return true;
  }
  return host.size() <= 253 && host.front() != '-' && host.front() != '.' && Word(host, "-.");
}

}  // namespace

bool EventsAddress::IsPostgres(std::string_view address) { return !Scheme(address).empty(); }

bool EventsAddress::Check(std::string_view address) {
  std::string_view scheme = Scheme(address);
  if (scheme.empty()) return false;
  std::string_view rest = address.substr(scheme.size());
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return false;
  std::string_view authority = rest.substr(0, slash), tail = rest.substr(slash + 1);
  // The last '@' splits here; an earlier one stays in the credentials, where Word refuses it
  // unless written as %40.
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    std::string_view credentials = authority.substr(0, at);
    authority = authority.substr(at + 1);
    size_t colon = credentials.find(':');
    if (!Word(credentials.substr(0, colon), "-._~")) return false;
    if (colon != std::string_view::npos && !Word(credentials.substr(colon + 1), "-._~!$&'()*+,;="))
      return false;
  }
  std::string_view host = authority;
  size_t colon = authority.rfind(':');
  // A ']' after the last colon means the colon belongs to a bracketed host: "[::1]" has no port,
  // while "[::1]:5432" splits into "[::1]" and "5432".
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    host = authority.substr(0, colon);
    if (!Port(authority.substr(colon + 1))) return false;
  }
  if (!Host(host)) return false;
  size_t question = tail.find('?');
  // With no '?', substr takes the whole tail. A further '/' is refused, as it is not among the
  // marks.
  if (!Word(tail.substr(0, question), "-._~")) return false;
  if (question == std::string_view::npos) return true;
  std::string_view query = tail.substr(question + 1);
  // Each pass takes one NAME=VALUE pair; a trailing '&' or a bare '?' leaves an empty pair, which
  // has no '=' and is refused.
  for (;;) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos || !Word(pair.substr(0, eq), "_") || !Word(pair.substr(eq + 1), "-._~/"))
      return false;
    if (amp == std::string_view::npos) return true;
    query = query.substr(amp + 1);
  }
}

std::string EventsAddress::Masked(std::string_view address) {
  std::string text(address);
  std::string_view scheme = Scheme(address);
  if (scheme.empty()) return text;
  // The last '@' before any parameters ends the credentials, whatever the password holds.
  size_t start = scheme.size();
  size_t at = text.substr(0, text.find('?', start)).rfind('@');
  if (at == std::string::npos || at < start) return text;
  size_t colon = text.find(':', start);
  if (colon == std::string::npos || colon > at) return text;
  return text.substr(0, colon + 1) + "***" + text.substr(at);
}

}  // namespace catalogue
