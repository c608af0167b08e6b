// The server's search=TEXT over the whole loaded catalogue: every kind, category and
// story names, the game's text rules, percent-escaped text, a bounded answer.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/support/net_fixture.h"
#include "tools/catalogue-server/answer_set.h"
#include "tools/catalogue-server/catalogue.h"
#include "tools/catalogue-server/search_answer.h"

namespace {

std::vector<std::string> Found(const std::shared_ptr<const catalogue::AnswerSet>& answers, const std::string& query) {
  std::optional<std::string> body = catalogue::SearchAnswer::Reply(answers, query);
  std::vector<std::string> out;
  if (!body) return out;
  nlohmann::json answer = nlohmann::json::parse(*body);
  for (const auto& record : answer["HD_WALLPAPER"])
    out.push_back(record.value("id", "") + ":" + record.value("kind", ""));
  return out;
}

}  // namespace

TEST(SearchAnswer, FindsArtworksOfEveryKindByTheirTexts) {
  std::string error;
  auto cat = catalogue::Catalogue::Load(nettest::TestServer::FixtureCatalogue(), error);
  ASSERT_TRUE(cat) << error;
  auto answers = catalogue::AnswerSet::Build(*cat, "https://h:1/catalogue/files/", {});
  EXPECT_EQ(Found(answers, "search=sea"), (std::vector<std::string>{"103:basic"}));  // its name and description
  EXPECT_EQ(Found(answers, "search=SKY"), (std::vector<std::string>{"103:basic"}));        // a category name
  EXPECT_EQ(Found(answers, "search=b%C3%B6ats"), (std::vector<std::string>{"201:story", "202:story"}));  // a story name, escaped, umlaut aside
  EXPECT_EQ(Found(answers, "search=the+leaf"), (std::vector<std::string>{"102:basic"}));
  EXPECT_TRUE(Found(answers, "search=").empty());
  EXPECT_TRUE(Found(answers, "search=nowhere").empty());
  EXPECT_EQ(Found(answers, "search=garden").size(), Found(answers, "search=GÄRDEN").size());
  EXPECT_FALSE(Found(answers, "search=garden").empty());  // a freestyle category
  std::vector<std::string> garden = Found(answers, "search=garden");
  EXPECT_TRUE(std::any_of(garden.begin(), garden.end(), [](const std::string& f) { return f.ends_with(":freestyle"); }));
  EXPECT_FALSE(catalogue::SearchAnswer::Reply(answers, "latest"));
}
