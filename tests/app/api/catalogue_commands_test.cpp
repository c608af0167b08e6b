// The game binary against the catalogue server: the catalogue commands download an
// artwork through the request service and open it; with no network the start option
// falls back to the bundled file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/support/api_fixture.h"

namespace nettest {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps two runs of the test binary apart. Leftovers at that path are
// deleted, but the directory itself is not created here, so the caller gets a path that does not
// exist yet.
fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("numbrush_catalogue_commands_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

TEST(CatalogueCommands, DownloadAndOpenTheLatestArtwork) {
  TestServer::Get();
  fs::path dir = TempDir("latest");
  // The dump goes inside the run's own directory, so the table file read below can only come from
  // this run.
  GameRun run = RunGame(dir, "catalogue\nopen-latest 0\ndump-tables " + (dir / "tables.json").string() + "\n", "",
                        "online");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find("[Catalogue] "), std::string::npos) << run.log;
  std::ifstream tables(dir / "tables.json");
  // With exceptions switched off, a missing or broken file gives a discarded value instead of a
  // throw, and the is_object check then fails the test.
  nlohmann::json doc = nlohmann::json::parse(tables, nullptr, false);
  ASSERT_TRUE(doc.is_object());
  EXPECT_FALSE(doc["scObjects"].empty());
  bool stored = false;  // the SVG text now lives in the data folder
  for (const auto& entry : fs::directory_iterator(dir / "data")) {
    std::ifstream in(entry.path());
    // The buffer starts as 64 zero characters, so a file shorter than that can still be searched
    // after the partial read.
    std::string head(64, '\0');
    in.read(head.data(), 64);
    stored |= head.find("<svg") != std::string::npos || head.find("<?xml") != std::string::npos;
  }
  EXPECT_TRUE(stored);
  fs::remove_all(dir);
}

TEST(CatalogueCommands, OfflineStartFallsBackToTheBundledArtwork) {
  fs::path dir = TempDir("offline");
  std::string bundled = TestServer::FixtureCatalogue() + "/svg/boat-1.svg";
  // The script waits before the dump so that the fallback artwork has time to open.
  GameRun run = RunGame(dir, "wait 12\ndump-tables " + (dir / "tables.json").string() + "\n",
                        "--open-latest 0 --open " + bundled, "offline");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find("opening the bundled one"), std::string::npos) << run.log;
  std::ifstream tables(dir / "tables.json");
  nlohmann::json doc = nlohmann::json::parse(tables, nullptr, false);
  ASSERT_TRUE(doc.is_object());
  EXPECT_FALSE(doc["scObjects"].empty());
  fs::remove_all(dir);
}

TEST(CatalogueCommands, AnIndexPastTheListFailsTheScript) {
  TestServer::Get();
  fs::path dir = TempDir("past");
  GameRun run = RunGame(dir, "open-latest 999\n", "", "online");
  EXPECT_EQ(run.exitCode, 1);
  // The log must name the refused index, which tells this failure from any other that ends with
  // exit code 1.
  EXPECT_NE(run.log.find("no index 999"), std::string::npos) << run.log;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nettest
