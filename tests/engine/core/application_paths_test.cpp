// The app's folders: relative ones given at start are made absolute, so that programs
// the game starts from elsewhere get a path they can read (and never an option-like
// "-NB..." word).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/application.h"

namespace {

namespace fs = std::filesystem;

TEST(ApplicationPaths, RelativeFoldersAreMadeAbsolute) {
  fs::path base = fs::temp_directory_path() / ("numbrush_paths_" + std::to_string(::getpid()));
  fs::create_directories(base);
  fs::path before = fs::current_path();
  fs::current_path(base);
  struct Case {
    engine::Application::Paths given;
    fs::path data, config;
  };
  const Case cases[] = {
      {{"-NBdd", "", ""}, base / "-NBdd", base / "-NBdd/config"},
      {{"a/../data", "cfg", ""}, base / "data", base / "cfg"},
      {{base.string() + "/abs", "", ""}, base / "abs", base / "abs/config"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.dataPath);
    engine::Application::Configure(c.given);
    EXPECT_EQ(engine::Application::DataPath(), c.data.string());
    EXPECT_EQ(engine::Application::ConfigPath(), c.config.string());
    EXPECT_TRUE(fs::path(engine::Application::AssetsPath()).is_absolute());
    EXPECT_TRUE(fs::is_directory(c.data));
  }
  engine::Application::Configure({"assets-test", "", "relative-assets"});
  EXPECT_EQ(engine::Application::AssetsPath(), (base / "relative-assets").string());
  fs::current_path(before);
  std::error_code error;
  fs::remove_all(base, error);
}

}  // namespace
