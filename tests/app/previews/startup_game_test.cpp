// The game binary against the test catalogue server: the start-up loading serves the
// latest artworks' previews while the splash advances, and a returning player's work is
// listed and its preview rendered anew. Read through dump-previews and dump-state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/persistence/PlayerArtworkData.h"
#include "app/common/MPConstants.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/storage/player_prefs.h"
#include "tests/support/net_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the game headless on data folder dir/data with script; returns the exit code and
// writes the output to dir/out.txt.
int RunGame(const fs::path& dir, const std::string& script) {
  std::ofstream(dir / "script.txt") << script;
  std::string command = "NUMBRUSH_CATALOGUE_HOST=" + nettest::TestServer::HostAndPort() +
                        " NUMBRUSH_NET_CAFILE=" + nettest::TestServer::CaFile() +
                        " NUMBRUSH_NET_REACHABILITY=online " + std::string(NUMBRUSH_BINARY_DIR) +
                        "/bin/numbrush --headless --script " + (dir / "script.txt").string() + " --data-dir " +
                        (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
  return WEXITSTATUS(std::system(command.c_str()));
}

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

std::string Output(const fs::path& dir) {
  std::ifstream in(dir / "out.txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

nlohmann::json Preview(const nlohmann::json& dump, const std::string& cacheName) {
  for (const nlohmann::json& entry : dump["previews"])
    if (entry["cacheName"] == cacheName) return entry;
  return nullptr;
}

TEST(StartUpGame, TheSplashServesTheLatestPreviewsAndAReturningPlayerSeesTheirWork) {
  nettest::TestServer::Get();
  fs::path dir = fs::temp_directory_path() / ("numbrush_previews_game_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const std::string script = "wait-for scene Main 30\nwait-for idle 20\nwait 1\ndump-previews " +
                             (dir / "previews.json").string() + "\ndump-state " + (dir / "state.json").string() +
                             "\nquit\n";

  // First run: the two latest artworks' uncoloured pictures, seven splash steps.
  ASSERT_EQ(RunGame(dir, script), 0) << Output(dir);
  nlohmann::json previews = ReadJson(dir / "previews.json"), state = ReadJson(dir / "state.json");
  for (const char* name : {"sea.png", "sun.png"}) {
    nlohmann::json entry = Preview(previews, name);
    ASSERT_TRUE(entry.is_object()) << name << "\n" << previews.dump(1);
    // The record keeps the last delivery: the gallery's cells, shown after the splash,
    // may have been served the same preview from the cache since.
    EXPECT_TRUE(entry["source"] == "picture" || entry["source"] == "cache") << entry["source"];
    EXPECT_EQ(entry["cached"], true);
    EXPECT_GT(entry["fileBytes"].get<long long>(), 0);
  }
  EXPECT_EQ(state["splashSteps"], 7);
  EXPECT_EQ(state["splashMaxSteps"], 9);
  EXPECT_EQ(state["savedWorksLoaded"], true);
  EXPECT_EQ(state["dataBasicUnfinished"], 0);

  // The player had coloured the sun and left it with new fills.
  engine::Application::Configure({(dir / "data").string(), (dir / "data" / "config").string(), ""});
  std::ifstream svg(std::string(NUMBRUSH_SOURCE_DIR) + "/tests/app/previews/fixtures/squares.svg");
  std::ostringstream text;
  text << svg.rdbuf();
  EXPECT_EQ(SVG::Utils::SaveFile((dir / "data" / "sun.png").string(), text.str()), engine::FileError::None);
  PlayerArtworkData progress;
  progress.coloredShapes = {0, 1};
  ASSERT_EQ(SVG::Utils::SerializeAndSave(progress, "sun.png.tpx"), engine::FileError::None);
  engine::PlayerPrefs::Open((dir / "data" / "config").string());
  engine::PlayerPrefs::SetString(MPConstants::LastModifiedFile, "sun.png");
  engine::PlayerPrefs::Close();

  // Second run: the work is listed and its preview is made anew from its SVG source.
  ASSERT_EQ(RunGame(dir, script), 0) << Output(dir);
  previews = ReadJson(dir / "previews.json");
  state = ReadJson(dir / "state.json");
  EXPECT_EQ(state["dataBasicUnfinished"], 1);
  nlohmann::json sun = Preview(previews, "sun.png");
  ASSERT_TRUE(sun.is_object()) << previews.dump(1);
  EXPECT_NE(sun["source"], "picture");
  EXPECT_NE(sun["source"], "preview-file");
  EXPECT_EQ(sun["width"], 256);
  nlohmann::json sea = Preview(previews, "sea.png");
  EXPECT_TRUE(sea["source"] == "preview-file" || sea["source"] == "cache") << sea["source"];
  fs::remove_all(dir);
}

}  // namespace
