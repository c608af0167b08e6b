#include "app/catalogue/records/AnswerReader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace {

constexpr std::string_view kRecordsMember = "HD_WALLPAPER";

using Json = nlohmann::json;

// Events of nlohmann's SAX parser, the same parser (and so the same strictness) as the
// document reading, turned into records. Depth counts the containers open: 1 is the
// answer object, 2 its record array, 3 a record. A value that is not kept (an unknown
// member, a container where a kept member should be) is passed over by counting its
// containers; the parser keeps its nesting on a list, not the call stack.
class RecordEvents {
 public:
  explicit RecordEvents(const AnswerReader::Layout& layout, const std::function<void(AnswerReader::Values&)>& onRecord)
      : layout(layout), onRecord(onRecord) {
    values.texts.resize(layout.texts.size());
    values.integers.resize(layout.integers.size());
    wrong.resize(layout.texts.size() + layout.integers.size());
  }

  // Set when the events stopped the parse (or it failed); none means the text was read.
  std::optional<AnswerReader::Outcome> stopped;
  bool listed = false;  // the record array was seen
  std::vector<std::string> warnings;

  bool null() {
    if (skipping) return true;
    if (depth == 3) {
      if (slot < values.texts.size()) values.texts[slot].clear();
      return true;  // null reads as absent: the default, and no warning
    }
    return Scalar();
  }
  bool boolean(bool) { return Mistyped(); }
  bool number_integer(Json::number_integer_t value) { return Integer(value >= INT_MIN && value <= INT_MAX, value); }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Integer(value <= static_cast<Json::number_unsigned_t>(INT_MAX), static_cast<int64_t>(std::min<uint64_t>(value, INT_MAX)));
  }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Mistyped(); }
  bool string(Json::string_t& value) {
    if (skipping) return true;
    if (depth == 3 && slot < values.texts.size()) {
      values.texts[slot].swap(value);
      return true;
    }
    return depth == 3 ? Mistyped() : Scalar();
  }
  bool binary(Json::binary_t&) { return true; }  // not produced by JSON text

  bool key(Json::string_t& name) {
    if (skipping) return true;
    if (depth == 1) {
      records = name == kRecordsMember;
    } else if (depth == 3) {
      slot = Find(name);
      if (slot < wrong.size()) {
        wrong[slot] = false;  // the last of repeated members counts
        if (slot < values.texts.size()) values.texts[slot].clear();
        else values.integers[slot - values.texts.size()] = 0;
      }
    }
    return true;
  }

  bool start_object(size_t) { return Open(true); }
  bool start_array(size_t) { return Open(false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
    stopped = AnswerReader::Outcome::NotAnswer;
    return false;
  }

 private:
  bool Stop(AnswerReader::Outcome outcome) {
    stopped = outcome;
    return false;
  }

  // A value other than a container or a kept member's at the current depth.
  bool Scalar() {
    switch (depth) {
      case 0: return Stop(AnswerReader::Outcome::NotAnswer);
      case 1: return records ? Stop(AnswerReader::Outcome::Unusual) : true;
      case 2: return Stop(AnswerReader::Outcome::Unusual);
      default: return true;
    }
  }

  // A value of the wrong type for the member it belongs to, if it is a kept one.
  bool Mistyped() {
    if (skipping) return true;
    if (depth != 3) return Scalar();
    if (slot < wrong.size()) wrong[slot] = true;
    return true;
  }

  // A whole number; fits says whether it is a 32-bit integer.
  bool Integer(bool fits, int64_t value) {
    if (skipping || depth != 3 || slot < values.texts.size() || slot >= wrong.size()) return Mistyped();
    if (fits) values.integers[slot - values.texts.size()] = static_cast<int>(value);
    else wrong[slot] = true;
    return true;
  }

  bool Open(bool object) {
    if (skipping) {
      ++depth;
      return true;
    }
    switch (depth) {
      case 0:
        if (!object) return Stop(AnswerReader::Outcome::NotAnswer);
        break;
      case 1:
        if (!records) return Skip();
        if (listed || object) return Stop(AnswerReader::Outcome::Unusual);
        listed = true;
        break;
      case 2:
        if (!object) return Stop(AnswerReader::Outcome::Unusual);
        for (std::string& text : values.texts) text.clear();
        std::fill(values.integers.begin(), values.integers.end(), 0);
        std::fill(wrong.begin(), wrong.end(), false);
        break;
      default:
        if (slot < wrong.size()) wrong[slot] = true;
        return Skip();
    }
    ++depth;
    return true;
  }

  bool Skip() {
    skipping = true;
    skipFrom = depth;
    ++depth;
    return true;
  }

  bool Close() {
    --depth;
    if (skipping) {
      skipping = depth != skipFrom;
      return true;
    }
    if (depth == 2) FinishRecord();
    return true;
  }

  void FinishRecord() {
    for (size_t i = 0; i < wrong.size(); ++i)
      if (wrong[i]) {
        bool text = i < layout.texts.size();
        std::string_view name = text ? layout.texts[i] : layout.integers[i - layout.texts.size()];
        warnings.push_back(std::string("[Json] ") + std::string(layout.context) + ": member \"" + std::string(name) +
                           "\" is not " + (text ? "a string" : "a 32-bit integer") + "; keeping the default");
      }
    onRecord(values);
  }

  // The slot of a kept member (texts first, then integers), or wrong.size().
  size_t Find(std::string_view name) const {
    for (size_t i = 0; i < layout.texts.size(); ++i)
      if (layout.texts[i] == name) return i;
    for (size_t i = 0; i < layout.integers.size(); ++i)
      if (layout.integers[i] == name) return layout.texts.size() + i;
    return wrong.size();
  }

  const AnswerReader::Layout& layout;
  const std::function<void(AnswerReader::Values&)>& onRecord;
  AnswerReader::Values values;
  std::vector<char> wrong;  // per member: its last value was of another type
  int depth = 0;
  bool skipping = false;  // inside a value that is passed over, opened at depth skipFrom
  int skipFrom = 0;
  bool records = false;  // the answer's current member is the record array
  size_t slot = 0;       // the record's current member
};

}  // namespace

AnswerReader::Outcome AnswerReader::Read(std::string_view text, const Layout& layout,
                                         const std::function<void(Values&)>& onRecord) {
  RecordEvents events(layout, onRecord);
  Json::sax_parse(text, &events);
  if (events.stopped) return *events.stopped;
  if (!events.listed) return Outcome::Unusual;
  for (const std::string& warning : events.warnings) engine::Log::Warning(warning);
  return Outcome::Answer;
}
