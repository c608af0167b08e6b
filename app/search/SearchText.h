#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text rules of search, shared by the game and the catalogue server so both match
// alike: a text is folded the way a primary-strength collator compares (ICU's
// compatibility decomposition with the accents dropped, then ICU's full case folding),
// letters and digits kept, everything else one space. A query matches a folded text
// when each of its words occurs in it.
class SearchText {
 public:
  // " word word " (a space on each side, so a word start is " " + word); empty input
  // gives " ".
  static std::string Fold(std::string_view utf8);
  // The query's folded words, in order, without repeats.
  static std::vector<std::string> Words(std::string_view query);
  static bool Matches(std::string_view foldedText, const std::vector<std::string>& words);
  // The root collator's primary-strength sort key of a text: byte order of two keys is
  // the collator's order of their texts.
  static std::string SortKey(std::string_view utf8);
  // An artwork's name from its file name: the stem, '-' and '_' as spaces.
  static std::string NameOfFile(std::string_view filename);
};
