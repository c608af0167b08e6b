// The catalogue server: the folder format, the answers, the file paths it serves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/net/web_request.h"
#include "tests/support/net_fixture.h"
#include "tools/catalogue-server/catalogue.h"
#include "tools/catalogue-server/padded_png.h"

namespace nettest {
namespace {

using nlohmann::json;

TEST(Catalogue, AnswersUseAbsoluteAddressesAndJoinTheCategory) {
  std::string error;
  auto cat = catalogue::Catalogue::Load(TestServer::FixtureCatalogue(), error);
  ASSERT_TRUE(cat) << error;
  // The caller passes the base address in, and the answers put it before the relative paths of the
  // catalogue: thumbs/sea.png becomes base + "thumbs/sea.png".
  const std::string base = "https://h:1/catalogue/files/";
  json latest = json::parse(*cat->Answer("latest", base))["HD_WALLPAPER"];
  ASSERT_EQ(latest.size(), 2u);
  EXPECT_EQ(latest[0]["id"], "103");
  // The category's id appears under two keys with the same value, and its name is copied into each
  // artwork checked here. Ids are strings, while image_order is a number.
  EXPECT_EQ(latest[0]["cat_id"], "12");
  EXPECT_EQ(latest[0]["cid"], "12");
  EXPECT_EQ(latest[0]["category_name"], "Sky");
  EXPECT_EQ(latest[0]["wallpaper_image_thumb"], base + "thumbs/sea.png");
  EXPECT_EQ(latest[0]["image_order"], 0);
  json story = json::parse(*cat->Answer("story_cat_id=20", base))["HD_WALLPAPER"];
  ASSERT_EQ(story.size(), 2u);
  // The second entry has the order 2, so the value is not simply its index in the list.
  EXPECT_EQ(story[1]["image_order"], 2);
  json daily = json::parse(*cat->Answer("latest_daily", base))["HD_WALLPAPER"];
  ASSERT_EQ(daily.size(), 2u);
  EXPECT_EQ(daily[1]["image_date"], "2024-06-02");
  json stories = json::parse(*cat->Answer("story_cat_list", base))["HD_WALLPAPER"];
  EXPECT_EQ(stories[0]["category_description"], "Two boats at sea.");
  EXPECT_EQ(stories[0]["total_wallpaper"], "2");
  // A category that does not exist is still a valid question and gets an empty list. A query of an
  // unknown kind, as in the next check, gets no answer at all.
  EXPECT_EQ(json::parse(*cat->Answer("cat_id=404", base))["HD_WALLPAPER"].size(), 0u);
  EXPECT_FALSE(cat->Answer("drop_table", base));
}

TEST(Catalogue, InvalidFoldersAreRefusedWithAReason) {
  std::string fixture = TestServer::FixtureCatalogue() + "/catalogue.json";
  // The valid document is parsed once and each case changes its own copy, so a refusal can come
  // only from that one change.
  json good = json::parse(std::ifstream(fixture));
  struct Case {
    const char* name;
    std::function<void(json&)> change;
  };
  // The cases cover the format number, file paths that leave the catalogue folder, ids that clash
  // or point nowhere, and a missing section. The cid with an ampersand matters because category
  // ids are used in queries such as cat_id=404, where that character separates parameters.
  std::vector<Case> cases = {
      {"format", [](json& j) { j["format"] = 2; }},
      {"parent path", [](json& j) { j["basic"]["categories"][0]["artworks"][0]["wallpaper_image"] = "svg/../x.svg"; }},
      {"absolute path", [](json& j) { j["basic"]["categories"][0]["category_image"] = "/etc/passwd"; }},
      {"duplicate id", [](json& j) { j["story"]["categories"][0]["artworks"][0]["id"] = "101"; }},
      {"bad cid", [](json& j) { j["freestyle"]["categories"][0]["cid"] = "3&x"; }},
      {"unknown daily", [](json& j) { j["daily"][0]["id"] = "999"; }},
      {"missing kind", [](json& j) { j.erase("story"); }},
  };
  std::string folder = TestServer::Folder() + "/bad-catalogue";
  std::filesystem::create_directories(folder);
  for (const Case& c : cases) {
    json doc = good;
    c.change(doc);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load reads the file. Opening it also replaces the document of the previous case.
    std::ofstream(folder + "/catalogue.json") << doc.dump();
    std::string error;
    EXPECT_FALSE(catalogue::Catalogue::Load(folder, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(PaddedPng, HasExactlyTheChosenSize) {
  // The sizes run from the smallest possible picture to one 6 bytes short of a mebibyte. One byte
  // below the minimum gives an empty result and not a larger picture.
  for (size_t size : {catalogue::PaddedPng::kMinimumSize, size_t(1000), size_t(1048570)})
    EXPECT_EQ(catalogue::PaddedPng::Make(size).size(), size);
  EXPECT_TRUE(catalogue::PaddedPng::Make(catalogue::PaddedPng::kMinimumSize - 1).empty());
}

class CatalogueServerTest : public NetTest {};

TEST_F(CatalogueServerTest, ServesFilesAndRefusesOtherPaths) {
  struct Case {
    std::string path;
    long status;
  };
  // In the second path %2F is an encoded slash: decoded, it would climb from the svg folder to
  // catalogue.json, and it must answer 404 like a missing file. An unknown query answers 400, and
  // the API is also reached under the catalogue-test prefix.
  for (const Case& c : {Case{"/catalogue/files/svg/sun.svg", 200}, Case{"/catalogue/files/svg/..%2Fcatalogue.json", 404},
                        Case{"/catalogue/files/other/sun.svg", 404}, Case{"/catalogue/files/svg/missing.svg", 404},
                        Case{"/catalogue/api.php?nothing", 400}, Case{"/catalogue-test/api.php?cat_list", 200}}) {
    auto request = engine::WebRequest::Get(TestServer::Origin() + c.path);
    request->Send();
    // Send does not wait for the answer, so the test runs the loop until the request is done
    // before it reads the status.
    ASSERT_TRUE(RunUntil([&] { return request->IsDone(); })) << c.path;
    EXPECT_EQ(request->ResponseCode(), c.status) << c.path;
    // Only the start of the body is compared, and only for SVG paths, since the API case also
    // answers 200 but with other content.
    if (c.status == 200 && c.path.find(".svg") != std::string::npos) {
      EXPECT_EQ(request->Body().rfind("<svg", 0), 0u);
    }
  }
}

}  // namespace
}  // namespace nettest
