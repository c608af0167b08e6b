/*
 * Turns names and queries into forms that can be compared byte by byte, with ICU doing the Unicode
 * work. Words cuts a query that went through Fold, and Matches looks for those words in a text
 * that must have gone through Fold as well. SortKey stands apart from this and serves ordering
 * only.
 */
#include "app/search/SearchText.h"

#include <algorithm>
#include <memory>

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

// The root collator, made once; ICU collators are safe to share for comparing.
const icu::Collator* RootCollator() {
  // A failed creation is remembered as null for the whole run, and SortKey then falls back to the
  // plain bytes of the text.
  static const std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return std::unique_ptr<icu::Collator>();
    made->setStrength(icu::Collator::PRIMARY);
    return made;
  }();
  return collator.get();
}

}  // namespace

std::string SearchText::Fold(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  if (U_SUCCESS(status)) text = nfkd->normalize(text, status);
  // Without a working normalizer the text is taken again undecomposed; case folding and the filter
  // below still apply.
  if (U_FAILURE(status)) text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.foldCase();
  icu::UnicodeString kept;
  // True from the start because the leading space is already written, so punctuation at the front
  // adds no second one. "Café-Noir 2" becomes " cafe noir 2 ".
  bool space = true;
  kept.append(static_cast<UChar>(' '));
  for (int32_t i = 0; i < text.length();) {
    UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    int8_t type = u_charType(c);
    if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK) continue;  // accents
    if (u_isalnum(c) || type == U_COMBINING_SPACING_MARK) {
      kept.append(c);
      space = false;
    } else if (!space) {
      kept.append(static_cast<UChar>(' '));
      space = true;
    }
  }
  if (!space) kept.append(static_cast<UChar>(' '));
  std::string out;
  kept.toUTF8String(out);
  return out;
}

std::vector<std::string> SearchText::Words(std::string_view query) {
  std::string folded = Fold(query);
  std::vector<std::string> words;
  // Skips the leading space. Every word in a folded text is followed by a space, so find always
  // succeeds here: " red cat " gives words at 1 and 5, then start is 9, the size, and the loop
  // ends.
  size_t start = 1;
  while (start < folded.size()) {
    size_t end = folded.find(' ', start);
    std::string word = folded.substr(start, end - start);
    if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    start = end + 1;
  }
  return words;
}

// Words may occur in any order and inside longer ones, so "cat" matches " wildcat ". An empty list
// matches every text, which is why ArtworkSearch::Find returns early without words.
bool SearchText::Matches(std::string_view foldedText, const std::vector<std::string>& words) {
  for (const std::string& word : words)
    if (foldedText.find(word) == std::string_view::npos) return false;
  return true;
}

std::string SearchText::SortKey(std::string_view utf8) {
  const icu::Collator* collator = RootCollator();
  if (!collator) return std::string(utf8);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  std::string key(64, '\0');
  int32_t length = collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  // ICU returns the length the whole key needs even when the buffer is too small, so a second call
  // with exactly that size completes it.
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<size_t>(length));
    length = collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), length);
  }
  key.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);  // without the closing zero
  return key;
}

std::string SearchText::NameOfFile(std::string_view filename) {
  // Only the last dot ends the stem: "red-fox.v2.svg" gives "red fox.v2". Without a dot, rfind
  // returns npos and the whole name is kept.
  std::string_view stem = filename.substr(0, filename.rfind('.'));
  std::string name(stem);
  for (char& c : name)
    if (c == '-' || c == '_') c = ' ';
  return name;
}
