// The embedded catalogue source: every query shape answered as the catalogue server
// answers it on the same folder (compared answer by answer and file by file), the
// request service serving it offline, references that could leave the folder refused,
// damaged catalogues refused with one line, and the host setting's checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "app/catalogue/CatalogueSource.h"
#include "app/catalogue/CatalogueFolder.h"
#include "app/common/MPConstants.h"
#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/net/web_request.h"
#include "tests/support/api_fixture.h"
#include "tests/support/temp_folder.h"

namespace nettest {
namespace {

namespace fs = std::filesystem;

// Embedded addresses differ from the test server's only in this origin, so the tests can turn one
// kind into the other by swapping the front part of the text.
const std::string kEmbeddedOrigin = "https://" + std::string(CatalogueSource::kEmbeddedHost);

// Adds the result of each comparison as 0 or 1, so a line that holds the fragment twice still
// counts once.
size_t CountLines(const engine::LogCapture& log, std::string_view fragment) {
  size_t n = 0;
  for (const auto& line : log.Lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: an empty one matches at every position, and with a non-empty
// `to` the text would grow without end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class CatalogueFolderTest : public ApiTest {
 protected:
  // The base set-up comes first because the folders configured here have to replace the ones it
  // chose. The third folder is the parent of the catalogue folder, since the source looks for
  // catalogue/catalogue.json below it.
  void SetUp() override {
    ApiTest::SetUp();
    // The installed catalogue is the one the test server serves.
    engine::Application::Configure({TestServer::Folder() + "/data", TestServer::Folder() + "/config",
                                    fs::path(TestServer::FixtureCatalogue()).parent_path().string()});
    // The source keeps the outcome of its first load, so a change of folder takes effect only
    // after a reset.
    CatalogueSource::Reset();
  }
  // Drops the loaded catalogue so that the next test does not start with this fixture's copy.
  void TearDown() override {
    CatalogueSource::Reset();
    ApiTest::TearDown();
  }
  struct Served {
    long status = 0;
    std::string body;
  };
  // Runs frames until the request is done, so a test can compare both sources in straight-line
  // code. A request that never finishes is reported with its path, but the function still returns
  // what it has.
  Served FromServer(const std::string& path) {
    std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Get(TestServer::Origin() + path);
    request->Send();
    EXPECT_TRUE(RunUntil([&] { return request->IsDone(); })) << path;
    return {request->ResponseCode(), request->Body()};
  }
};

// Every query the server answers, for every category of every kind, plus the shapes
// that answer an empty list or nothing.
TEST_F(CatalogueFolderTest, AnswersEveryQueryAsTheServerDoesOnTheSameCatalogue) {
  const CatalogueFolder* embedded = CatalogueSource::Catalogue();
  ASSERT_NE(embedded, nullptr);
  // Beyond the plain lists these are the odd shapes: an id no category has, an empty id, an id
  // written as a percent escape (%31 is "1"), an id with an escaped slash, an unknown name, an
  // extra parameter and no query at all.
  std::vector<std::string> queries = {"cat_list", "story_cat_list", "freestyle_cat_list", "latest", "freestyle",
                                      "latest_daily", "cat_id=999", "cat_id=", "cat_id=%31", "story_cat_id=x%2F..",
                                      "unknown", "cat_list&x=1", ""};
  // The ids come from the lists themselves, so a category added to the fixture is compared without
  // a change here. A category with cid 1 in cat_list becomes the query cat_id=1.
  for (auto [list, prefix] : {std::pair{"cat_list", "cat_id="}, {"story_cat_list", "story_cat_id="},
                              {"freestyle_cat_list", "freestyle_cat_id="}}) {
    nlohmann::json answer = nlohmann::json::parse(*embedded->Answer(list, CatalogueSource::FileBase()));
    for (const auto& category : answer["HD_WALLPAPER"]) queries.push_back(prefix + category["cid"].get<std::string>());
  }
  // A set, because the same picture can appear in several answers and needs comparing only once.
  std::set<std::string> files;
  int lists = 0;
  for (const std::string& query : queries) {
    SCOPED_TRACE(query);
    Served served = FromServer("/catalogue/api.php?" + query);
    std::optional<std::string> answer = CatalogueSource::Fetch(kEmbeddedOrigin + "/catalogue/api.php?" + query);
    // Where the server rejects the query, the embedded source has to give no answer at all, which
    // is different from an answer with an empty list.
    if (served.status == 400) {
      EXPECT_FALSE(answer.has_value());
      continue;
    }
    ASSERT_EQ(served.status, 200);
    ASSERT_TRUE(answer.has_value());
    // The server writes its own origin into the file addresses. With that swapped the two texts
    // must be equal byte for byte, member order and spacing included.
    EXPECT_EQ(*answer, ReplaceAll(served.body, TestServer::Origin(), kEmbeddedOrigin));
    nlohmann::json records = nlohmann::json::parse(*answer)["HD_WALLPAPER"];
    lists += !records.empty();
    // Collects the path of each picture without the origin, so that the same path can be asked of
    // both sources below. Members that are absent or empty name no file and are skipped.
    for (const auto& record : records)
      for (const char* member : {"wallpaper_image", "non_color_wallpaper_image", "wallpaper_image_thumb",
                                 "category_image", "category_image_thumb"})
        if (record.contains(member) && !record[member].get<std::string>().empty())
          files.insert(record[member].get<std::string>().substr(kEmbeddedOrigin.size()));
  }
  EXPECT_GE(lists, 9);  // the six lists and at least one category of each kind
  // With no files collected the loop below would pass without comparing anything.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Served served = FromServer(file);
    std::optional<std::string> bytes = CatalogueSource::Fetch(kEmbeddedOrigin + file);
    ASSERT_EQ(served.status, 200);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, served.body);
  }
}

TEST_F(CatalogueFolderTest, ServesNothingOutsideTheCatalogueFolder) {
  // Without a loaded catalogue every fetch below would come back empty and the test would pass for
  // the wrong reason.
  ASSERT_NE(CatalogueSource::Catalogue(), nullptr);
  // Parent steps, plain and percent-escaped, an absolute path behind a double slash, a hidden
  // file, a folder that is not served, a subfolder, a missing file and a path outside /catalogue/
  // must all end in the same way: no value.
  for (const char* path : {"/catalogue/files/svg/../catalogue.json", "/catalogue/files/../catalogue.json",
                           "/catalogue/files/catalogue.json", "/catalogue/files//etc/passwd",
                           "/catalogue/files/svg/.hidden", "/catalogue/files/svg/%2E%2E%2Fcatalogue.json",
                           "/catalogue/files/other/boat-1.svg", "/catalogue/files/svg/sub/boat-1.svg",
                           "/catalogue/files/svg/missing.svg", "/elsewhere?cat_list"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(CatalogueSource::Fetch(kEmbeddedOrigin + path).has_value());
  }
  // The path is a good one here, but the address belongs to the test server, so the embedded
  // source must leave it alone.
  EXPECT_FALSE(CatalogueSource::Fetch(TestServer::Origin() + "/catalogue/api.php?cat_list").has_value());
  EXPECT_FALSE(CatalogueSource::IsEmbeddedAddress("https://catalogue.numbrush.invalid.example.org/x"));
}

// The request service answers embedded addresses from disk with no network at all.
TEST_F(CatalogueFolderTest, RequestServiceServesItOffline) {
  // Set before any request is made, so an answer below can only have come from disk.
  engine::Settings::Set("net.reachability", "offline");
  std::string body;
  int errors = 0;
  service->AsyncRequest(kEmbeddedOrigin + "/catalogue/api.php?latest", [&](const std::string& b) { body = b; },
                        [&] { ++errors; });
  ASSERT_TRUE(RunUntil([&] { return !body.empty() || errors; }));
  EXPECT_EQ(errors, 0);
  auto latest = nlohmann::json::parse(body)["HD_WALLPAPER"];
  ASSERT_FALSE(latest.empty());

  std::shared_ptr<HttpRequestService::Texture2D> picture;
  // Both picture jobs count into this one number. Exactly 1 at the end means the missing icon
  // failed and the thumbnail did not.
  int pictureErrors = 0;
  service->SyncRequest(latest[0]["wallpaper_image_thumb"].get<std::string>(), "thumb",
                       [&](std::shared_ptr<HttpRequestService::Texture2D> t, const std::string&) { picture = t; },
                       [&] { ++pictureErrors; });
  service->SyncQuickRequest(kEmbeddedOrigin + "/catalogue/files/icons/none.png", "icon", nullptr,
                            [&] { ++pictureErrors; });
  ASSERT_TRUE(RunUntil([&] { return picture && pictureErrors; }));
  EXPECT_GT(picture->Width(), 1);
  EXPECT_EQ(pictureErrors, 1);
  // The server is running and would have recorded a request, so an empty list shows that nothing
  // went over the network.
  EXPECT_TRUE(TestServer::Get().Targets().empty());
}

TEST_F(CatalogueFolderTest, DamagedCataloguesAreRefusedWithOneLine) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no catalogue.json
    const char* says;
  };
  // The expected text also fixes the order of the checks. The "format" case lacks the story
  // section too, yet has to be refused for its format, and "no kind" lacks both story and
  // freestyle but is reported for story.
  const Case cases[] = {
      {"missing", nullptr, "cannot read"},
      {"not json", "{\"format\": 1,", "is not a JSON object"},
      {"format", R"({"format": 2, "basic": {"categories": []}})", "\"format\" must be 1"},
      {"no kind", R"({"format": 1, "basic": {"categories": []}})", "\"story\" needs a \"categories\" array"},
      {"outside reference",
       R"({"format": 1, "story": {"categories": []}, "freestyle": {"categories": []}, "basic": {"categories": [
          {"cid": "1", "category_name": "a", "artworks": [{"id": "1", "wallpaper_image": "svg/../../x.svg",
           "non_color_wallpaper_image": "pictures/a.png", "wallpaper_image_thumb": "thumbs/a.png"}]}]}})",
       "is not a valid file reference"},
      {"unknown latest", R"({"format": 1, "story": {"categories": []}, "freestyle": {"categories": []},
          "basic": {"categories": [], "latest": ["7"]}})", "unknown artwork id \"7\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    fs::create_directories(folder.File("catalogue"));
    if (c.text) std::ofstream(folder.File("catalogue/catalogue.json")) << c.text;
    engine::Application::Configure({TestServer::Folder() + "/data", TestServer::Folder() + "/config", folder.Path()});
    CatalogueSource::Reset();
    // A new capture for each case starts the count at zero, so lines from the case before do not
    // add to it.
    log = std::make_unique<engine::LogCapture>();
    EXPECT_EQ(CatalogueSource::Catalogue(), nullptr);
    EXPECT_EQ(CountLines(*log, "[Catalogue] The installed catalogue cannot be played: "), 1);
    EXPECT_TRUE(log->Contains(c.says));
    EXPECT_FALSE(CatalogueSource::Fetch(kEmbeddedOrigin + "/catalogue/api.php?cat_list").has_value());
    EXPECT_EQ(CatalogueSource::Catalogue(), nullptr);  // tried once
    // The refusal is remembered: the fetch and the second call above must not read the folder
    // again, or this count would go past 1.
    EXPECT_EQ(CountLines(*log, "[Catalogue] The installed catalogue cannot be played: "), 1);
  }
}

TEST_F(CatalogueFolderTest, HostSettingChoosesTheSource) {
  struct Case {
    const char* host;  // nullptr: unset
    bool valid;
  };
  // A port has to lie within 1 to 65535, so 0, 99999 and an empty one are refused. An IPv6 address
  // needs both brackets, a scheme or a path is not part of a host, and a label may neither be
  // empty nor start with a hyphen.
  const Case cases[] = {{"cat.example.org", true},  {"cat.example.org:8443", true}, {"127.0.0.1:9", true},
                        {"[::1]:8443", true},       {"localhost", true},            {"a b", false},
                        {"cat.example.org:0", false}, {"cat.example.org:99999", false}, {"host:", false},
                        {"https://cat.example.org", false}, {"cat.example.org/x", false}, {"-bad.org", false},
                        {"cat..org", false},        {"[::1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(CatalogueSource::IsValidHost(c.host), c.valid);
    engine::Settings::Set("catalogue.host", c.host);
    EXPECT_EQ(CatalogueSource::Describe(), c.valid ? c.host : "embedded");
    // A refused host falls back to the embedded source. The slash after the origin makes the whole
    // host count, not just the start of a longer one.
    EXPECT_EQ(MPConstants::BASEURL().starts_with(kEmbeddedOrigin + "/"), !c.valid);
  }
  // The loop above has already set several bad hosts, so the count below needs a capture without
  // their lines.
  log = std::make_unique<engine::LogCapture>();
  engine::Settings::Set("catalogue.host", "not a host");
  CatalogueSource::Host();
  CatalogueSource::Host();
  // The host is read twice with the same bad value, but the complaint may appear only once.
  EXPECT_EQ(CountLines(*log, "is not a host name"), 1);
}

}  // namespace
}  // namespace nettest
