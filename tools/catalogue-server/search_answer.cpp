/*
 * Answers text searches from an in-memory index made out of the catalogue's own prepared answers.
 * Reply cuts the text out of the query, turns it into words and scans the index in name order
 * until enough records match. IndexOf keeps one index for the answer set last searched and has
 * Build make another when a different set comes in. Build reads the category lists and their
 * records back out of the answers' JSON, so whatever no answer lists cannot be found.
 */
#include "tools/catalogue-server/search_answer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/search/SearchText.h"
#include "tools/catalogue-server/answer_set.h"
#include "tools/catalogue-server/catalogue.h"

namespace catalogue {
namespace {

struct Entry {
  nlohmann::json record;
  std::string folded, order;
};

struct Index {
  std::vector<Entry> entries;  // in name order
};

std::string FileNameOf(const nlohmann::json& record) {
  // The thumbnail's address is preferred and the full image's is the fallback; "a/b/c.jpg" gives
  // "c.jpg". With neither the result is empty, and Build skips the record.
  std::string address = record.value("wallpaper_image_thumb", "");
  if (address.empty()) address = record.value("wallpaper_image", "");
  size_t slash = address.rfind('/');
  return slash == std::string::npos ? address : address.substr(slash + 1);
}

nlohmann::json Records(const AnswerSet& answers, const std::string& word) {
  const AnswerSet::Answer* answer = answers.Find(word);
  if (!answer) return nlohmann::json::array();
  // Parsing with exceptions off gives a discarded value for bad JSON, which is not an object, so
  // the result is an empty list, as for an unknown word.
  nlohmann::json parsed = nlohmann::json::parse(answer->identity, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("HD_WALLPAPER") || !parsed["HD_WALLPAPER"].is_array())
    return nlohmann::json::array();
  return parsed["HD_WALLPAPER"];
}

std::shared_ptr<const Index> Build(const AnswerSet& answers) {
  struct Kind {
    const char* name;
    const char* categories;
    const char* prefix;
    const char* latest;
  };
  const Kind kinds[] = {{"basic", "cat_list", "cat_id=", "latest"},
                        {"story", "story_cat_list", "story_cat_id=", nullptr},
                        {"freestyle", "freestyle_cat_list", "freestyle_cat_id=", "freestyle"}};
  auto index = std::make_shared<Index>();
  std::set<std::string> seen;
  auto add = [&](nlohmann::json record, const std::string& kind, const std::string& category) {
    if (!record.is_object()) return;
    std::string file = FileNameOf(record);
    // The same file may appear once in each kind. The first copy wins, so the category answers are
    // read before the "latest" ones: their copy carries the category's name into the searchable
    // text.
    if (file.empty() || !seen.insert(kind + "/" + file).second) return;
    std::string name = SearchText::NameOfFile(file);
    std::string texts = name + " " + record.value("image_description", "") + " " + category + " " +
                        record.value("category_name", "");
    record["kind"] = kind;
    index->entries.push_back({std::move(record), SearchText::Fold(texts), SearchText::SortKey(name)});
  };
  std::vector<std::string> words = answers.Words();
  for (const Kind& kind : kinds) {
    std::map<std::string, std::string> names;
    for (const nlohmann::json& c : Records(answers, kind.categories))
      if (c.is_object()) names[c.value("cid", "")] = c.value("category_name", "");
    for (const std::string& word : words) {
      // Tests the start of the word only: "cat_id=7" gives category 7, while "story_cat_id=7" does
      // not start with "cat_id=" and stays out of the basic kind.
      if (word.rfind(kind.prefix, 0) != 0) continue;
      std::string cid = word.substr(std::string_view(kind.prefix).size());
      for (const nlohmann::json& record : Records(answers, word)) add(record, kind.name, names[cid]);
    }
    if (kind.latest)
      for (const nlohmann::json& record : Records(answers, kind.latest)) add(record, kind.name, "");
  }
  for (const nlohmann::json& record : Records(answers, "latest_daily")) add(record, "basic", "");
  std::stable_sort(index->entries.begin(), index->entries.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  return index;
}

// The index of the answer set last searched: a reload gives a new set and a new index.
std::shared_ptr<const Index> IndexOf(const std::shared_ptr<const AnswerSet>& answers) {
  static std::mutex mutex;
  static std::weak_ptr<const AnswerSet> indexed;
  static std::shared_ptr<const Index> index;
  std::lock_guard lock(mutex);
  // Comparing through the weak pointer means that a freed set gives null here, so a new set at the
  // same memory address is not taken for the old one. The lock is held through Build, so
  // simultaneous first searches build the index once.
  if (!index || indexed.lock() != answers) {
    index = Build(*answers);
    indexed = answers;
  }
  return index;
}

}  // namespace

std::optional<std::string> SearchAnswer::Reply(const std::shared_ptr<const AnswerSet>& answers, std::string_view query) {
  if (!answers || query.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  std::string text(query.substr(kPrefix.size()));
  text = text.substr(0, std::min(text.find('&'), size_t{512}));  // a bounded amount of work per request
  // Plus signs become spaces before percent-decoding, so an encoded plus (%2B) survives as a real
  // one: "red+cat&x=1" was cut to "red+cat" above and becomes "red cat" here.
  std::replace(text.begin(), text.end(), '+', ' ');
  std::vector<std::string> words = SearchText::Words(Catalogue::PercentDecode(text));
  nlohmann::json found = nlohmann::json::array();
  // A query without words gets an empty list and does not cause an index to be built.
  if (!words.empty()) {
    std::shared_ptr<const Index> index = IndexOf(answers);
    for (const Entry& entry : index->entries) {
      if (found.size() >= kLimit) break;
      if (SearchText::Matches(entry.folded, words)) found.push_back(entry.record);
    }
  }
  return nlohmann::json{{"HD_WALLPAPER", std::move(found)}}.dump();
}

}  // namespace catalogue
