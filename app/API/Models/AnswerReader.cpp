#include "app/API/Models/AnswerReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/core/log.h"

namespace {

constexpr std::string_view kRecordsMember = "HD_WALLPAPER";

// Bytes a string holds as they are: printable ASCII other than the quote and backslash.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// A JSON scanner over the text, with RFC 8259's grammar and the engine reader's extra
// rules: a UTF-8 byte order mark may open the text, strings must be valid UTF-8 with
// paired surrogate escapes, and a number must fit a double.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

  bool SkipByteOrderMark() {
    if (p == end || static_cast<unsigned char>(*p) != 0xEF) return true;
    if (end - p < 3 || static_cast<unsigned char>(p[1]) != 0xBB || static_cast<unsigned char>(p[2]) != 0xBF)
      return false;
    p += 3;
    return true;
  }

  void SkipSpace() {
    while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
  }
  // The next character after white space, or 0 at the end.
  char Next() {
    SkipSpace();
    return p == end ? '\0' : *p;
  }
  bool Eat(char c) {
    if (Next() != c) return false;
    ++p;
    return true;
  }
  // The end of the text, which a NUL byte also marks after the value (as for the
  // engine's reader).
  bool AtEnd() {
    SkipSpace();
    return p == end || *p == '\0';
  }

  // A string at the cursor, decoded into out when out is given.
  bool String(std::string* out) {
    if (!Eat('"')) return false;
    if (out) out->clear();
    for (;;) {
      const char* run = p;
      while (p != end && kPlain[static_cast<unsigned char>(*p)]) ++p;
      if (out) out->append(run, static_cast<size_t>(p - run));
      if (p == end) return false;
      auto c = static_cast<unsigned char>(*p);
      if (c == '"') {
        ++p;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else if (!Utf8(out)) {
        return false;
      }
    }
  }

  // Number syntax at the cursor. integer is set when it has neither fraction nor
  // exponent and fits an int.
  bool Number(std::optional<int>& integer) {
    integer.reset();
    SkipSpace();
    const char* start = p;
    if (p != end && *p == '-') ++p;
    if (p == end) return false;
    if (*p == '0') {
      ++p;
    } else if (*p >= '1' && *p <= '9') {
      while (p != end && IsDigit(*p)) ++p;
    } else {
      return false;
    }
    bool whole = true;
    if (p != end && *p == '.') {
      ++p;
      if (!Digits()) return false;
      whole = false;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p != end && (*p == '+' || *p == '-')) ++p;
      if (!Digits()) return false;
      whole = false;
    }
    if (whole) {
      long long value = 0;
      auto [last, error] = std::from_chars(start, p, value);
      if (error == std::errc() && last == p) {
        if (value >= INT_MIN && value <= INT_MAX) integer = static_cast<int>(value);
        return true;
      }
    }
    return FitsDouble(start, p);
  }

  bool Literal(std::string_view word) {
    SkipSpace();
    if (static_cast<size_t>(end - p) < word.size() || std::string_view(p, word.size()) != word) return false;
    p += word.size();
    return true;
  }

  // Any value, checked and passed over. Nesting is kept on a list rather than the call
  // stack, so a deeply nested answer cannot exhaust it.
  bool SkipValue() {
    nesting.clear();
    for (;;) {
      char c = Next();
      if (c == '{' || c == '[') {
        ++p;
        if (!Eat(c == '{' ? '}' : ']')) {
          nesting.push_back(c);
          if (c == '{' && !Key()) return false;
          continue;
        }
      } else if (!Scalar()) {
        return false;
      }
      // After a value: close the containers it ends, or go on to the next member.
      for (;;) {
        if (nesting.empty()) return true;
        char open = nesting.back();
        if (Eat(',')) {
          if (open == '{' && !Key()) return false;
          break;
        }
        if (!Eat(open == '{' ? '}' : ']')) return false;
        nesting.pop_back();
      }
    }
  }

  // A member's name and its colon; the name decoded into out when given.
  bool Key(std::string* out = nullptr) { return Next() == '"' && String(out) && Eat(':'); }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool Digits() {
    const char* start = p;
    while (p != end && IsDigit(*p)) ++p;
    return p != start;
  }

  bool Scalar() {
    switch (Next()) {
      case '"': return String(nullptr);
      case 't': return Literal("true");
      case 'f': return Literal("false");
      case 'n': return Literal("null");
      default: {
        std::optional<int> ignored;
        return Number(ignored);
      }
    }
  }

  // A number too large for a double is refused (one too small becomes 0).
  static bool FitsDouble(const char* start, const char* last) {
    double value = 0;
    auto [stop, error] = std::from_chars(start, last, value);
    if (error == std::errc()) return stop == last && std::isfinite(value);
    if (error != std::errc::result_out_of_range) return false;
    // Out of range: overflow when the decimal exponent is positive (zero never is).
    const char* q = start;
    if (*q == '-') ++q;
    long long exponent = 0;
    bool seen = false;  // a non-zero digit
    for (; q != last && IsDigit(*q); ++q)
      if (seen || *q != '0') {
        if (seen) ++exponent;
        seen = true;
      }
    if (q != last && *q == '.')
      for (++q; q != last && IsDigit(*q); ++q)
        if (!seen) {
          --exponent;
          seen = *q != '0';
        }
    if (q != last && (*q == 'e' || *q == 'E')) {
      ++q;
      bool negative = *q == '-';
      if (*q == '+' || *q == '-') ++q;
      long long written = 0;
      for (; q != last; ++q) written = std::min(written * 10 + (*q - '0'), 1LL << 40);
      exponent += negative ? -written : written;
    }
    return !seen || exponent < 0;
  }

  static void AppendUtf8(std::string* out, uint32_t code) {
    if (!out) return;
    if (code < 0x80) {
      out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (code >> 6)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (code >> 12)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (code >> 18)));
      out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  bool Hex4(uint32_t& code) {
    if (end - p < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i, ++p) {
      char c = *p;
      uint32_t digit = c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
                       : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                              : 16;
      if (digit > 15) return false;
      code = code * 16 + digit;
    }
    return true;
  }

  // At a backslash.
  bool Escape(std::string* out) {
    ++p;
    if (p == end) return false;
    char c = *p++;
    char plain = 0;
    switch (c) {
      case '"': plain = '"'; break;
      case '\\': plain = '\\'; break;
      case '/': plain = '/'; break;
      case 'b': plain = '\b'; break;
      case 'f': plain = '\f'; break;
      case 'n': plain = '\n'; break;
      case 'r': plain = '\r'; break;
      case 't': plain = '\t'; break;
      case 'u': {
        uint32_t code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
        if (code >= 0xD800 && code <= 0xDBFF) {
          uint32_t low = 0;
          if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
          p += 2;
          if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
      }
      default: return false;
    }
    if (out) out->push_back(plain);
    return true;
  }

  // At a byte of 0x80 or more: one well-formed UTF-8 sequence (no overlong forms, no
  // surrogates, nothing above U+10FFFF).
  bool Utf8(std::string* out) {
    auto lead = static_cast<unsigned char>(*p);
    int more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p <= more) return false;
    for (int i = 1; i <= more; ++i) {
      auto c = static_cast<unsigned char>(p[i]);
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    if (out) out->append(p, static_cast<size_t>(more + 1));
    p += more + 1;
    return true;
  }

  const char* p;
  const char* end;
  std::vector<char> nesting;
};

// Reads records of one layout, keeping the warnings until the whole text has proved to
// be an answer (a text that is not JSON logs nothing of its records).
class RecordReader {
 public:
  RecordReader(Scanner& scanner, const AnswerReader::Layout& layout) : in(scanner), layout(layout) {
    values.texts.resize(layout.texts.size());
    values.integers.resize(layout.integers.size());
    wrong.resize(layout.texts.size() + layout.integers.size());
  }

  // A record object at the cursor.
  bool Read() {
    if (!in.Eat('{')) return false;
    for (std::string& text : values.texts) text.clear();
    std::fill(values.integers.begin(), values.integers.end(), 0);
    std::fill(wrong.begin(), wrong.end(), false);
    if (in.Eat('}')) return true;
    do {
      if (!in.Key(&key) || !Member()) return false;
    } while (in.Eat(','));
    if (!in.Eat('}')) return false;
    for (size_t i = 0; i < wrong.size(); ++i)
      if (wrong[i]) {
        bool text = i < layout.texts.size();
        std::string_view name = text ? layout.texts[i] : layout.integers[i - layout.texts.size()];
        warnings.push_back(std::string("[Json] ") + std::string(layout.context) + ": member \"" + std::string(name) +
                           "\" is not " + (text ? "a string" : "a 32-bit integer") + "; keeping the default");
      }
    return true;
  }

  AnswerReader::Values values;
  std::vector<std::string> warnings;

 private:
  static size_t Find(std::span<const std::string_view> names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return i;
    return names.size();
  }

  // The value of the member named key.
  bool Member() {
    size_t text = Find(layout.texts, key);
    if (text < layout.texts.size()) {
      std::string& field = values.texts[text];
      field.clear();
      wrong[text] = false;
      char next = in.Next();
      if (next == '"') return in.String(&field);
      if (next == 'n' && in.Literal("null")) return true;
      wrong[text] = true;
      return in.SkipValue();
    }
    size_t integer = Find(layout.integers, key);
    if (integer < layout.integers.size()) {
      int& field = values.integers[integer];
      size_t flag = layout.texts.size() + integer;
      field = 0;
      wrong[flag] = false;
      char next = in.Next();
      if (next == 'n' && in.Literal("null")) return true;
      if (next == '-' || (next >= '0' && next <= '9')) {
        std::optional<int> value;
        if (!in.Number(value)) return false;
        if (value) field = *value;
        else wrong[flag] = true;
        return true;
      }
      wrong[flag] = true;
      return in.SkipValue();
    }
    return in.SkipValue();
  }

  Scanner& in;
  const AnswerReader::Layout& layout;
  std::string key;
  std::vector<char> wrong;  // per member: its last value was of another type
};

}  // namespace

AnswerReader::Outcome AnswerReader::Read(std::string_view text, const Layout& layout,
                                         const std::function<void(Values&)>& onRecord) {
  Scanner in(text);
  if (!in.SkipByteOrderMark() || !in.Eat('{')) return Outcome::NotAnswer;
  RecordReader records(in, layout);
  bool listed = false;
  std::string name;
  if (!in.Eat('}')) {
    do {
      if (!in.Key(&name)) return Outcome::NotAnswer;
      if (name != kRecordsMember) {
        if (!in.SkipValue()) return Outcome::NotAnswer;
        continue;
      }
      if (listed || !in.Eat('[')) return Outcome::Unusual;
      listed = true;
      if (in.Eat(']')) continue;
      do {
        if (in.Next() != '{') return Outcome::Unusual;
        if (!records.Read()) return Outcome::NotAnswer;
        onRecord(records.values);
      } while (in.Eat(','));
      if (!in.Eat(']')) return Outcome::NotAnswer;
    } while (in.Eat(','));
    if (!in.Eat('}')) return Outcome::NotAnswer;
  }
  if (!in.AtEnd()) return Outcome::NotAnswer;
  if (!listed) return Outcome::Unusual;
  for (const std::string& warning : records.warnings) engine::Log::Warning(warning);
  return Outcome::Answer;
}
