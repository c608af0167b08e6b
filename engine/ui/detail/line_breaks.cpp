/*
 * Turns UTF-32 text into break positions by running a per-thread ICU iterator over a UTF-16 copy
 * and mapping its offsets back to code points. If the iterator cannot be made, breaks fall after
 * spaces instead.
 */
#include "engine/ui/detail/line_breaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace engine::ui::detail {
namespace {

// Making an iterator loads ICU's rules and dictionaries: one per thread, made once.
icu::BreakIterator* LineIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    // A failed creation leaves null cached, so this thread uses the space-based fallback from then
    // on.
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return iterator.get();
}

bool AllAscii(std::u32string_view text) {
  for (char32_t c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::vector<size_t> LineBreakOpportunities(std::u32string_view text) {
  std::vector<size_t> out;
  // Empty text yields no positions at all, not even 0.
  if (text.empty()) return out;
  icu::BreakIterator* iterator = LineIterator();
  if (!iterator) {
    // Without ICU's data: after every run of spaces.
    for (size_t i = 1; i < text.size(); ++i)
      if (text[i - 1] == U' ' && text[i] != U' ') out.push_back(i);
    // The loop stops short of the size, so this adds no duplicate: "a  b" with two spaces gives 3,
    // 4.
    out.push_back(text.size());
    return out;
  }
  icu::UnicodeString units = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                            static_cast<int32_t>(text.size()));
  iterator->setText(units);
  const bool ascii = AllAscii(text);
  // UTF-16 offsets back to code points: outside ASCII a surrogate pair is one.
  std::vector<size_t> pointAt;
  if (!ascii) {
    // One extra entry, because the last boundary equals the unit count.
    pointAt.resize(static_cast<size_t>(units.length()) + 1);
    size_t point = 0;
    for (int32_t u = 0; u < units.length(); ++u) {
      pointAt[static_cast<size_t>(u)] = point;
      // A lead surrogate doesn't advance the count, its trail does: for units a, lead, trail, b
      // the table is 0, 1, 1, 2, 3.
      if (!U16_IS_LEAD(units.charAt(u)) || u + 1 >= units.length() || !U16_IS_TRAIL(units.charAt(u + 1))) ++point;
    }
    pointAt[static_cast<size_t>(units.length())] = point;
  }
  for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next())
    out.push_back(ascii ? static_cast<size_t>(at) : pointAt[static_cast<size_t>(at)]);
  if (out.empty() || out.back() != text.size()) out.push_back(text.size());
  return out;
}

}  // namespace engine::ui::detail
