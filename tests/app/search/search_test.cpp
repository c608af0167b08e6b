// Search matches as a player expects in any script: accents and case aside, compatibility
// forms (full-width letters, ligatures) as their plain letters, every word of the query
// somewhere in the artwork's texts, results in the collator's order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/search/ArtworkSearch.h"
#include "app/search/SearchText.h"

namespace {

// Neither the artwork nor the test sets a name of its own. The file at the end of the address
// supplies it, so "mountain-sunset.png" is expected back as "mountain sunset".
HDWallpaperPtr Art(const std::string& file, const std::string& description = "", const std::string& category = "") {
  auto art = std::make_shared<HDWallpaper>();
  art->wallpaper_image = "https://example.com/svg/" + file;
  art->wallpaper_image_thumb = "https://example.com/thumbs/" + file;
  art->image_description = description;
  art->category_name = category;
  return art;
}

}  // namespace

// The text goes through Fold and the query through Words, so both must reduce letters alike for
// "BRULEE" to meet "brûlée". "lake sunrise" fails on "sunset lake" because only one of its two
// words occurs.
TEST(SearchText, MatchesAcrossAccentsCaseAndScripts) {
  struct Case {
    const char* text;
    const char* query;
    bool matches;
  } cases[] = {
      {"Crème brûlée", "creme BRULEE", true},
      {"Été à Montréal", "ete montreal", true},
      {"Straße", "strasse", true},
      {"ＡＢＣ garden", "abc", true},           // full-width letters
      {"ﬁne lines", "fine", true},              // a ligature
      {"Ёлка у дома", "елка", true},           // Cyrillic, diaeresis aside
      {"Άνθη της Αθήνας", "ανθη αθηνα", true},  // Greek, tonos aside
      {"さくらの木", "さくら", true},             // Japanese as written
      {"İstanbul", "istanbul", true},
      {"Mandala 7", "mandala 8", false},
      {"sunset lake", "lake sunrise", false},   // every word must occur
      {"Crème", "creme brulee", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SearchText::Matches(SearchText::Fold(c.text), SearchText::Words(c.query)), c.matches)
        << c.text << " / " << c.query;
  // Separators alone give no words, which is a different case from a word that matches nothing.
  EXPECT_TRUE(SearchText::Words("  ,;  ").empty());
  // Duplicates are judged after folding, so three spellings of cat leave one word.
  EXPECT_EQ(SearchText::Words("Cat cat CAT dog"), (std::vector<std::string>{"cat", "dog"}));
}

TEST(SearchText, SortKeysOrderAsTheCollatorDoes) {
  // Base letters decide first: a, c and l after the e put Eagle, école and Éléphant in that order.
  // Comparing raw UTF-8 bytes would put Eagle first and both accented names after zebra.
  std::vector<std::string> names = {"zebra", "Éléphant", "apple", "école", "Eagle"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return SearchText::SortKey(a) < SearchText::SortKey(b); });
  EXPECT_EQ(names, (std::vector<std::string>{"apple", "Eagle", "école", "Éléphant", "zebra"}));
}

TEST(ArtworkSearch, FindsByNameDescriptionCategoryAndTagsInNameOrder) {
  ArtworkSearch index;
  EXPECT_TRUE(index.Add(Art("mountain-sunset.png", "Evening over the peaks"), eState::Basic, "Landscapes"));
  EXPECT_TRUE(index.Add(Art("rose-window.png"), eState::Basic, "Vitraux de la cathédrale"));
  EXPECT_TRUE(index.Add(Art("valley-dawn.png"), eState::Story, "A day in the valley"));
  EXPECT_TRUE(index.Add(Art("koi.png"), eState::Freestyle, "", "fish pond"));
  // An artwork is a duplicate only within its mode: this one is accepted, the next is refused, so
  // six calls leave five entries.
  EXPECT_TRUE(index.Add(Art("mountain-sunset.png"), eState::Freestyle, "Patterns"));  // the other mode
  EXPECT_FALSE(index.Add(Art("mountain-sunset.png"), eState::Basic, "again"));
  EXPECT_EQ(index.Count(), 5u);
  auto names = [&](const std::string& query) {
    std::vector<std::string> out;
    // The mode is appended because two entries share the name "mountain sunset".
    for (const ArtworkSearch::Entry* e : index.Find(query)) out.push_back(e->name + "/" + StateName(e->mode));
    return out;
  };
  EXPECT_EQ(names("MOUNTAIN"), (std::vector<std::string>{"mountain sunset/Basic", "mountain sunset/Freestyle"}));
  EXPECT_EQ(names("peaks"), (std::vector<std::string>{"mountain sunset/Basic"}));
  EXPECT_EQ(names("cathedrale"), (std::vector<std::string>{"rose window/Basic"}));
  EXPECT_EQ(names("valley"), (std::vector<std::string>{"valley dawn/Story"}));
  EXPECT_EQ(names("pond"), (std::vector<std::string>{"koi/Freestyle"}));
  // A word also matches inside longer ones. "rose window" has no a and comes in through its
  // category, while koi has none in any of its texts.
  EXPECT_EQ(names("a"), (std::vector<std::string>{"mountain sunset/Basic", "mountain sunset/Freestyle", "rose window/Basic",
                                                   "valley dawn/Story"}));
  EXPECT_TRUE(names("").empty());
  // The second argument caps the result: four entries match, two come back.
  EXPECT_EQ(index.Find("a", 2).size(), 2u);
}
