// The answer to "search=TEXT": every artwork of the loaded catalogue whose name (its
// file name's stem), description, category or story name holds each word of TEXT, with
// the game's own text rules (app/search/SearchText: accents and case aside, in any
// script), ordered by name, at most kLimit, in the list answers' shape with one more
// member per record, "kind" ("basic", "story" or "freestyle"). The index is built once
// per loaded answer set, on the first search.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace catalogue {

class AnswerSet;

class SearchAnswer {
 public:
  static constexpr size_t kLimit = 200;
  static constexpr std::string_view kPrefix = "search=";
  // The JSON answer for a search query; nullopt when query is not one.
  static std::optional<std::string> Reply(const std::shared_ptr<const AnswerSet>& answers, std::string_view query);
};

}  // namespace catalogue
