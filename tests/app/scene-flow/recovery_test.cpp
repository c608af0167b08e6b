// The game binary coming back from bad states, end to end against the catalogue server
// in this process: an artwork that cannot be opened says so and leads back to the
// gallery, damaged local files are set aside and mended, a finished artwork is finished
// once, and a catalogue answer that is empty or not an answer is treated as a failed one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/catalogue/ServerApi.h"
#include "app/persistence/PlayerArtworkData.h"
#include "app/persistence/Utils.h"
#include "engine/math/color.h"
#include "engine/storage/player_prefs.h"
#include "tools/catalogue-server/catalogue_server.h"

namespace sceneflow {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Fixture(const std::string& name) {
  return std::string(NUMBRUSH_SOURCE_DIR) + "/tests/app/scene-flow/fixtures/" + name;
}

// How many lines of the log contain every one of the words.
int CountLines(const std::string& log, const std::vector<std::string>& words) {
  std::istringstream lines(log);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    bool all = true;
    for (const std::string& word : words) all = all && line.find(word) != std::string::npos;
    count += all ? 1 : 0;
  }
  return count;
}

// Every text of a dump-screen file.
std::vector<std::string> ScreenTexts(const Json& node) {
  std::vector<std::string> out;
  std::function<void(const Json&)> walk = [&](const Json& j) {
    if (j.is_object()) {
      for (const auto& [key, value] : j.items()) {
        if (key == "text" && value.is_string()) out.push_back(value.get<std::string>());
        else walk(value);
      }
    } else if (j.is_array()) {
      for (const Json& item : j) walk(item);
    }
  };
  walk(node);
  return out;
}

bool HasText(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class RecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir = fs::temp_directory_path() / ("numbrush_recovery_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::string command = std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/make-certs.sh " + (dir / "certs").string() +
                          " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // A catalogue of the test's own, so that a case may damage its files.
    fs::copy(std::string(NUMBRUSH_SOURCE_DIR) + "/tests/support/fixtures/catalogue", dir / "catalogue",
             fs::copy_options::recursive);
  }
  void TearDown() override {
    server.Stop();
    std::error_code error;
    if (!std::getenv("KEEP")) fs::remove_all(dir, error);
  }
  void StartServer() {
    catalogue::CatalogueServer::Options options;
    options.catalogueFolder = (dir / "catalogue").string();
    options.certificateFile = (dir / "certs/server.pem").string();
    options.keyFile = (dir / "certs/server.key").string();
    options.testHooks = true;
    options.eventsDatabase = (dir / "events.sqlite3").string();  // the analytics service starts
    std::string error;
    ASSERT_TRUE(server.Start(options, error)) << error;
    server.ClearRecords();
  }
  // Runs the game over the script; the exit code, and the log in out.
  int Run(const std::string& script, const std::string& extra, std::string& out,
          const std::string& reachability = "online") {
    std::ofstream(dir / "script.txt") << script;
    // Without a running server the host is still a host (port 1 answers nothing), so the
    // game keeps to the network catalogue and its stored answers.
    int port = server.Port() > 0 ? server.Port() : 1;
    std::string command = "NUMBRUSH_CATALOGUE_HOST=127.0.0.1:" + std::to_string(port) +
                          " NUMBRUSH_NET_CAFILE=" + (dir / "certs/ca.pem").string() +
                          " NUMBRUSH_NET_REACHABILITY=" + reachability + " " + NUMBRUSH_BINARY_DIR + "/bin/numbrush --headless --script " +
                          (dir / "script.txt").string() + " --data-dir " + (dir / "data").string() + " " + extra +
                          " > " + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(command.c_str());
    out = ReadAll(dir / "out.txt");
    return WEXITSTATUS(status);
  }
  std::string File(const std::string& name) { return (dir / name).string(); }
  Json Read(const std::string& name) { return Json::parse(ReadAll(dir / name)); }
  // Writes a progress record straight into the data folder.
  void WriteProgress(const std::string& file, const PlayerArtworkData& record) {
    std::ofstream(dir / "data" / file, std::ios::binary) << SVG::Utils::EncodeProgress(record);
  }

  fs::path dir;
  catalogue::CatalogueServer server;
};

// A file given to --open that is not an SVG, an artwork whose address fails for good and
// one whose downloaded file is damaged: the screen says why and leads back to the
// gallery, the download is given up after a few quiet attempts, and the scene flow goes
// on as usual (the next artwork left returns to the gallery too).
TEST_F(RecoveryTest, AnArtworkThatCannotBeOpenedSaysSoAndLeadsBackToTheGallery) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& catalogueFolder)> damage;
    std::string startArgs;
    const char* reason;
    int downloads;  // requests for the artwork's file the server should see
  };
  const std::vector<Case> cases = {
      {"garbage file given to --open", [](const fs::path&) {}, "--open " + Fixture("garbage.svg"),
       "Its file is damaged or is not a picture.", 0},
      {"artwork file missing on the server", [](const fs::path& c) { fs::remove(c / "svg/sun.svg"); },
       "--open-latest 1", "It could not be downloaded.", 4},
      {"artwork file on the server is garbage",
       [](const fs::path& c) { fs::copy_file(Fixture("garbage.svg"), c / "svg/sun.svg", fs::copy_options::overwrite_existing); },
       "--open-latest 1", "Its file is damaged or is not a picture.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Stop();
    fs::remove_all(dir / "data");
    fs::remove_all(dir / "catalogue");
    fs::copy(std::string(NUMBRUSH_SOURCE_DIR) + "/tests/support/fixtures/catalogue", dir / "catalogue",
             fs::copy_options::recursive);
    c.damage(dir / "catalogue");
    StartServer();
    std::string script =
        "wait-for scene Coloring 30\n"
        "wait 40\n"  // longer than every retry of a failing download
        "dump-state " + File("failed.json") + "\n"
        "dump-screen " + File("screen.json") + "\n"
        "back\n"
        "wait-for scene Main 10\n"
        "wait-for idle 30\n"
        "dump-state " + File("main.json") + "\n"
        "open-art basic 0\n"
        "back\n"
        "wait-for scene Main 10\n"
        "dump-state " + File("again.json") + "\n";
    std::string out;
    ASSERT_EQ(Run(script, c.startArgs, out), 0) << out;

    EXPECT_EQ(Read("failed.json")["scene"], "Coloring");
    std::vector<std::string> texts = ScreenTexts(Read("screen.json"));
    EXPECT_TRUE(HasText(texts, "This picture could not be opened")) << out;
    EXPECT_TRUE(HasText(texts, c.reason)) << out;
    EXPECT_TRUE(HasText(texts, "Back to the gallery")) << out;
    EXPECT_FALSE(HasText(texts, "Loading\u2026"));

    Json main = Read("main.json");
    EXPECT_EQ(main["scene"], "Main");
    EXPECT_EQ(main["screens"], Json::array({"GalleryScreen"}));
    EXPECT_TRUE(main["splashProgress"].is_null());
    Json again = Read("again.json");
    EXPECT_EQ(again["scene"], "Main");
    EXPECT_EQ(again["screens"], Json::array({"GalleryScreen"}));

    // Logged once: one line for the opening, none for each attempt.
    EXPECT_EQ(CountLines(out, {"[SVGManager] Cannot open"}), 1) << out;
    EXPECT_EQ(CountLines(out, {"[HttpRequestService] ERROR", "sun.svg"}), 0) << out;
    int downloads = 0;
    for (const std::string& target : server.Targets()) downloads += target.find("svg/sun.svg") != std::string::npos;
    EXPECT_EQ(downloads, c.downloads);
  }
}

// A damaged stored copy of the artwork is set aside as NAME.bad and downloaded again; a
// damaged progress file is set aside the same way and the artwork opens afresh with one
// line saying so.
TEST_F(RecoveryTest, DamagedLocalFilesAreSetAsideAndMended) {
  StartServer();
  const std::string garbage = ReadAll(Fixture("garbage.svg"));
  const std::string serverCopy = ReadAll(dir / "catalogue/svg/sea.svg");
  struct Case {
    const char* name;
    bool damageSvg;
    bool damageProgress;
  };
  for (Case c : {Case{"damaged copy", true, false}, Case{"damaged progress", false, true},
                 Case{"both damaged", true, true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "data");
    std::string out;
    // The first opening downloads the artwork (the latest list's first, stored under
    // its thumbnail's name sea.png).
    ASSERT_EQ(Run("wait-for scene Main 20\nopen-art basic 0\nback\nwait-for scene Main 10\n", "", out), 0) << out;
    ASSERT_TRUE(fs::exists(dir / "data/sea.png")) << out;
    if (c.damageSvg) std::ofstream(dir / "data/sea.png", std::ios::binary) << garbage;
    if (c.damageProgress) std::ofstream(dir / "data/sea.png.tpx", std::ios::binary) << "not a progress file";

    server.ClearRecords();
    ASSERT_EQ(Run("wait-for scene Main 20\nopen-art basic 0\ndump-tables " + File("tables.json") +
                      "\nback\nwait-for scene Main 10\n",
                  "", out),
              0)
        << out;
    EXPECT_FALSE(Read("tables.json")["scObjects"].empty());
    EXPECT_EQ(fs::exists(dir / "data/sea.png.bad"), c.damageSvg);
    if (c.damageSvg) {
      EXPECT_EQ(ReadAll(dir / "data/sea.png.bad"), garbage);
      EXPECT_EQ(ReadAll(dir / "data/sea.png"), serverCopy);
      EXPECT_EQ(CountLines(out, {"[SVGManager] The stored copy of sea.png cannot be read"}), 1) << out;
    }
    EXPECT_EQ(fs::exists(dir / "data/sea.png.tpx.bad"), c.damageProgress);
    EXPECT_EQ(CountLines(out, {"[SVGManager] The progress file sea.png.tpx cannot be read"}), c.damageProgress ? 1 : 0)
        << out;
    EXPECT_EQ(CountLines(out, {"[SVGManager] Cannot open"}), 0) << out;
  }
}

// A finished three-colour artwork: its completion is announced once (one "level_end"),
// reopening it shows the won state without announcing or saving anything again.
TEST_F(RecoveryTest, AFinishedArtworkIsFinishedOnce) {
  StartServer();
  fs::copy_file(Fixture("three_colours.svg"), dir / "three_colours.svg");
  // Every shape filled, not yet marked completed; arranged in document order with exact
  // colours.
  PlayerArtworkData record;
  record.coloredShapes = {0, 1, 2};
  record.randomizedOrderList = {0, 1, 2};
  record.randomizardColorList = {*engine::Color::TryParseHtmlString("#CC3333"),
                                 *engine::Color::TryParseHtmlString("#33CC33"),
                                 *engine::Color::TryParseHtmlString("#3333CC")};
  WriteProgress("three_colours.svg.tpx", record);
  auto levelEnds = [&](const std::string& file) {
    int count = 0;
    Json dump = Read(file);
    for (const Json& event : dump["events"]) count += event["name"] == "level_end";
    return count;
  };
  std::string open = "open " + File("three_colours.svg") + " basic\nwait 2\nback\nwait-for scene Main 10\n";
  std::string out;
  // Completed at the first opening, reopened in the same run.
  ASSERT_EQ(Run("wait-for scene Main 20\n" + open + open + "dump-events " + File("events1.json") + "\n", "", out), 0)
      << out;
  EXPECT_TRUE(Read("events1.json")["loaded"].get<bool>());
  EXPECT_EQ(levelEnds("events1.json"), 1);
  SVG::LoadResult saved = SVG::Utils::DecodeProgress(ReadAll(dir / "data/three_colours.svg.tpx"));
  ASSERT_TRUE(saved.Ok());
  EXPECT_TRUE(saved.data.isCompleted);

  // Reopened in a later run: nothing announced, the file not written again.
  auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(dir / "data/three_colours.svg.tpx", old);
  ASSERT_EQ(Run("wait-for scene Main 20\n" + open + "dump-events " + File("events2.json") + "\n", "", out), 0) << out;
  EXPECT_EQ(levelEnds("events2.json"), 0);
  EXPECT_EQ(fs::last_write_time(dir / "data/three_colours.svg.tpx"), old);
}

// Catalogue answers that are empty or not answers at all, with nothing stored: the
// splash shows its no-internet panel, as for a failed request.
TEST_F(RecoveryTest, AnEmptyOrBadCatalogueAnswerShowsTheNoInternetPanel) {
  StartServer();
  for (const char* path : {"/test/body?bytes=0&", "/test/body?bytes=9&"}) {
    SCOPED_TRACE(path);
    fs::remove_all(dir / "data");
    std::ofstream(dir / "settings.json") << Json{{"catalogue.path", path}}.dump();
    std::string out;
    ASSERT_EQ(Run("wait 4\ndump-state " + File("splash.json") + "\n", "--settings " + File("settings.json"), out), 0)
        << out;
    Json state = Read("splash.json");
    EXPECT_EQ(state["scene"], "Splash");
    EXPECT_TRUE(state["internetPanel"].get<bool>()) << out;
  }
}

// An artwork whose file name is refused ("..", from a stored latest answer): one line
// says so for the whole run, whoever asks about the name (the previews, the coloring
// part, the gallery on the way back), and the screen says the picture cannot be opened.
TEST_F(RecoveryTest, ARefusedArtworkNameIsLoggedOnce) {
  fs::create_directories(dir / "data/config");
  engine::PlayerPrefs::Open((dir / "data/config").string());
  Json latest = {{"HD_WALLPAPER",
                  {{{"id", "1"}, {"cat_id", "1"}, {"wallpaper_image", "https://127.0.0.1:1/svg/sea.svg"}},
                   {{"id", "2"}, {"cat_id", "1"}, {"wallpaper_image", "https://127.0.0.1:1/svg/.."}}}}};
  engine::PlayerPrefs::SetString(std::string(ServerApi::LatestArtData), latest.dump());
  engine::PlayerPrefs::Close();
  std::string script = "wait-for scene Coloring 30\nwait 5\ndump-screen " + File("screen.json") +
                       "\nback\nwait-for scene Main 10\nwait 3\n";
  std::string out;
  ASSERT_EQ(Run(script, "--open-latest 1", out, "offline"), 0) << out;
  EXPECT_EQ(CountLines(out, {"Refusing unsafe file name \"..\""}), 1) << out;
  // Besides the start-up opener's own report, no other line about the name.
  EXPECT_EQ(CountLines(out, {".."}) - CountLines(out, {"[Catalogue]", ".."}), 1) << out;
  std::vector<std::string> texts = ScreenTexts(Read("screen.json"));
  EXPECT_TRUE(HasText(texts, "This picture could not be opened")) << out;
  EXPECT_TRUE(HasText(texts, "Its name cannot be used.")) << out;
}

// A preference database that is not one is set aside once and a fresh store started
// (not "will not be kept" at every start); a clean exit leaves every value in the main
// file, with no write-ahead log beside it.
TEST_F(RecoveryTest, AGarbagePreferenceDatabaseHealsAndACleanExitCheckpoints) {
  StartServer();
  fs::create_directories(dir / "data/config");
  std::ofstream(dir / "data/config/preferences.sqlite3", std::ios::binary) << ReadAll(Fixture("garbage.svg"));
  std::string out;
  ASSERT_EQ(Run("wait-for scene Main 20\n", "", out), 0) << out;
  EXPECT_EQ(CountLines(out, {"[PlayerPrefs]"}), 1) << out;
  EXPECT_EQ(CountLines(out, {"[PlayerPrefs]", "is not a preference database", "preferences.sqlite3.bad"}), 1) << out;
  EXPECT_EQ(CountLines(out, {"will not be kept"}), 0) << out;
  EXPECT_TRUE(fs::exists(dir / "data/config/preferences.sqlite3.bad"));

  ASSERT_EQ(Run("wait-for scene Main 20\n", "", out), 0) << out;
  EXPECT_EQ(CountLines(out, {"[PlayerPrefs]"}), 0) << out;
  std::error_code error;
  uintmax_t wal = fs::file_size(dir / "data/config/preferences.sqlite3-wal", error);
  EXPECT_TRUE(error || wal == 0) << wal << " bytes left in the write-ahead log";
  // The second run found the first one's session in the store.
  engine::PlayerPrefs::Open((dir / "data/config").string());
  EXPECT_NE(engine::PlayerPrefs::GetString("PlayerData").find("\"sessionCount\":2"), std::string::npos)
      << engine::PlayerPrefs::GetString("PlayerData");
  engine::PlayerPrefs::Close();
}

}  // namespace
}  // namespace sceneflow
