// The bundled sample catalogue: the server accepts it, it has what the game's screens
// need, and every artwork in it loads cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "app/artwork-maker/artwork_checker.h"
#include "app/artwork-maker/text_file.h"
#include "tools/catalogue-server/catalogue.h"

namespace artwork {
namespace {

namespace fs = std::filesystem;
// Built from the source folder set at compile time, so the tests find the catalogue from whatever
// directory they are run. The paths inside catalogue.json are joined to it as well.
const fs::path kFolder = fs::path(NUMBRUSH_SOURCE_DIR) / "assets" / "catalogue";

// Parsing runs with exceptions off: a missing file gives null and malformed text a discarded
// value. Neither is an object, so the callers' is_object check stops both.
nlohmann::json Index() {
  auto text = TextFile::Read((kFolder / "catalogue.json").string());
  return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

TEST(SampleCatalogueTest, TheServerAcceptsItAndItHasEveryKindOfList) {
  std::string error;
  auto catalogue = catalogue::Catalogue::Load(kFolder.string(), error);
  ASSERT_TRUE(catalogue.has_value()) << error;
  nlohmann::json index = Index();
  ASSERT_TRUE(index.is_object());
  int fullBasic = 0;
  // Counts only categories with eight artworks or more; smaller ones are allowed but don't help
  // reach three.
  for (const auto& c : index["basic"]["categories"]) fullBasic += c["artworks"].size() >= 8 ? 1 : 0;
  EXPECT_GE(fullBasic, 3);
  ASSERT_GE(index["story"]["categories"].size(), 2u);
  for (const auto& c : index["story"]["categories"]) {
    EXPECT_GE(c["artworks"].size(), 5u);
    EXPECT_FALSE(c["category_description"].get<std::string>().empty());
    // Restarts for each story, so image_order must run 1, 2, 3 and so on in file order, without
    // gaps or repeats.
    int order = 1;
    for (const auto& a : c["artworks"]) EXPECT_EQ(a["image_order"].get<int>(), order++);
  }
  size_t freestyle = 0;
  for (const auto& c : index["freestyle"]["categories"]) freestyle += c["artworks"].size();
  EXPECT_GE(freestyle, 8u);
  EXPECT_GE(index["daily"].size(), 7u);
}

// Walks the three kinds that have categories; the daily list isn't visited here.
TEST(SampleCatalogueTest, EveryArtworkLoadsCleanlyWithFiftyToTwoThousandShapes) {
  nlohmann::json index = Index();
  ASSERT_TRUE(index.is_object());
  // The fewest starts above any real count so the first artwork replaces it.
  int special = 0, artworks = 0, fewest = 1 << 30, most = 0;
  std::set<std::string> thumbs;
  for (const char* kind : {"basic", "story", "freestyle"}) {
    for (const auto& category : index[kind]["categories"]) {
      for (const auto& artwork : category["artworks"]) {
        std::string thumb = artwork["wallpaper_image_thumb"];
        std::string name = thumb.substr(thumb.rfind('/') + 1);
        // The set spans all kinds and holds bare file names, so two artworks in different folders
        // still clash if their thumbnails share a name.
        EXPECT_TRUE(thumbs.insert(name).second) << name;
        // The thumbnail's name alone decides whether the checker reads the artwork as special, so
        // it must match how the SVG was written.
        bool isSpecial = name.find("_special") != std::string::npos;
        special += isSpecial ? 1 : 0;
        for (const char* file : {"non_color_wallpaper_image", "wallpaper_image_thumb"})
          EXPECT_TRUE(fs::exists(kFolder / artwork[file].get<std::string>())) << artwork[file];
        auto svg = TextFile::Read((kFolder / artwork["wallpaper_image"].get<std::string>()).string());
        // A missing SVG ends the whole test, since the text is dereferenced next.
        ASSERT_TRUE(svg.has_value()) << artwork["wallpaper_image"];
        CheckReport check = ArtworkChecker::Check(*svg, isSpecial);
        EXPECT_TRUE(check.Ok()) << name << ": " << (check.problems.empty() ? "" : check.problems[0]);
        EXPECT_GE(check.numberedShapes, 50) << name;
        EXPECT_LE(check.numberedShapes, 2000) << name;
        fewest = std::min(fewest, check.numberedShapes);
        most = std::max(most, check.numberedShapes);
        ++artworks;
      }
    }
  }
  EXPECT_GE(special, 1);
  EXPECT_GE(artworks, 50);
  // Quick pictures and long ones: the sizes span the whole allowed range.
  EXPECT_LE(fewest, 100);
  EXPECT_GE(most, 1500);
}

}  // namespace
}  // namespace artwork
