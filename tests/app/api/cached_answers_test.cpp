// The stored catalogue answers: files in the cache folder once it is apart from the data
// folder (an older run's answers move there from the preferences when first read),
// the preference store when a run has one data folder.
#include "app/catalogue/CachedAnswers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/player_prefs.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(CachedAnswers, LiveInTheCacheFolderAndMoveThereOnce) {
  // The tests' environment keeps answers in the preferences; this test reads the default.
  std::string variable = engine::Settings::EnvironmentName("catalogue.answersInPreferences");
  const char* fromTests = std::getenv(variable.c_str());
  std::string kept = fromTests ? fromTests : "";
  ::unsetenv(variable.c_str());
  TempFolder folder;
  engine::Application::Configure({folder.File("data"), folder.File("config"), "", folder.File("cache"), ""});
  engine::PlayerPrefs::Open(engine::Application::ConfigPath());
  engine::PlayerPrefs::SetString("LatestArts", R"({"HD_WALLPAPER":[]})");
  engine::PlayerPrefs::SetString("CategoryArt../x", R"({"HD_WALLPAPER":[1]})");

  engine::LogCapture log;
  EXPECT_EQ(CachedAnswers::Get("LatestArts"), R"({"HD_WALLPAPER":[]})");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("LatestArts"));
  EXPECT_TRUE(engine::AtomicFile::Exists(folder.File("cache/answers/LatestArts.json")));
  EXPECT_EQ(CachedAnswers::Get("LatestArts"), R"({"HD_WALLPAPER":[]})");
  // A key from the network stays one file inside answers/.
  EXPECT_EQ(CachedAnswers::FileOf("CategoryArt../x"), folder.File("cache/answers/CategoryArt..%2Fx.json"));
  EXPECT_EQ(CachedAnswers::Get("CategoryArt../x"), R"({"HD_WALLPAPER":[1]})");
  size_t moved = 0;
  for (const auto& line : log.Lines()) moved += line.text.find("Stored catalogue answers move") != std::string::npos;
  EXPECT_LE(moved, 1u);

  CachedAnswers::Set("CategoryData", "{}");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("CategoryData"));
  EXPECT_EQ(CachedAnswers::Get("CategoryData"), "{}");
  EXPECT_EQ(CachedAnswers::Get("Unknown"), "");
  engine::PlayerPrefs::Close();
  if (fromTests) ::setenv(variable.c_str(), kept.c_str(), 1);
}

TEST(CachedAnswers, StayInThePreferencesWithOneDataFolder) {
  TempFolder folder;
  engine::Application::Configure({folder.File("data"), folder.File("config"), ""});
  engine::PlayerPrefs::Open(engine::Application::ConfigPath());
  CachedAnswers::Set("LatestArts", "{}");
  EXPECT_EQ(engine::PlayerPrefs::GetString("LatestArts"), "{}");
  EXPECT_EQ(CachedAnswers::Get("LatestArts"), "{}");
  EXPECT_EQ(CachedAnswers::FileOf("LatestArts"), "");
  EXPECT_FALSE(std::filesystem::exists(folder.File("data/answers")));
  engine::PlayerPrefs::Close();
}

}  // namespace
