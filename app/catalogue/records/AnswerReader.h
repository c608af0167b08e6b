#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One pass over a catalogue answer, {"HD_WALLPAPER": [records]}, on nlohmann's SAX
// parser: the whole text is checked by the same parser, as strictly, as the document
// reading, while only the members a record keeps are taken from its events. No document
// is built, so an answer of thousands of records costs one parse and one record object
// each.
//
// Answers of an unusual shape (no "HD_WALLPAPER", the member twice, a value that is not
// an array, records that are not objects) are not read here: the reader says so, and
// the caller reads them the general way, which decides what such an answer means.
class AnswerReader {
 public:
  // The members a record keeps, by JSON name: text members, then 32-bit integers.
  // context names the record in warnings.
  struct Layout {
    std::span<const std::string_view> texts;
    std::span<const std::string_view> integers;
    std::string_view context;
  };
  // One record's members in the order of its layout; a member that is absent, null or of
  // another type is "" or 0 (the last of repeated members counts).
  struct Values {
    std::vector<std::string> texts;
    std::vector<int> integers;
  };
  enum class Outcome {
    Answer,     // every record was handed over; members of the wrong type were logged
    NotAnswer,  // not JSON, or not an object
    Unusual,    // valid so far but of an unusual shape
  };

  // A text member of Record with its JSON name. A record's table of them gives its
  // layout's names (Names) and where its values go (Take).
  template <typename Record>
  struct TextMember {
    std::string_view name;
    std::string Record::*field;
  };
  template <typename Record, size_t N>
  static std::array<std::string_view, N> Names(const TextMember<Record> (&members)[N]) {
    std::array<std::string_view, N> names;
    for (size_t i = 0; i < N; ++i) names[i] = members[i].name;
    return names;
  }
  // Moves the text values of a record read with the table's names into record.
  template <typename Record, size_t N>
  static void Take(Values& values, const TextMember<Record> (&members)[N], Record& record) {
    for (size_t i = 0; i < N; ++i) record.*members[i].field = std::move(values.texts[i]);
  }

  // Hands each record to onRecord, in order; its values may be moved from. Records
  // handed over before an outcome other than Answer are void.
  static Outcome Read(std::string_view text, const Layout& layout, const std::function<void(Values&)>& onRecord);
};
