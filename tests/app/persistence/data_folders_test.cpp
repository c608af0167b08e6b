// The data folder apart from the cache: downloads and previews name cache paths, progress
// files stay in the data folder, and an older data folder's cache files move once, with
// their bytes, leaving what is already in the cache and what is the player's.
#include "app/persistence/DataFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The file is opened in binary, so the comparison sees its bytes unchanged. A file that can't be
// opened gives an empty string, so comparing with non-empty text also proves that the file exists.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts matching lines, not matches: the comparison adds 0 or 1, so a line holding the fragment
// twice still counts once.
size_t CountLines(const engine::LogCapture& log, std::string_view fragment) {
  size_t n = 0;
  for (const auto& line : log.Lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}

TEST(DataFolders, WhatBelongsInTheCache) {
  // The ending of the whole name decides, not a ".png" somewhere inside it:
  // "boat.png_freestyle.tpx" is progress and stays, "x.png.tmp" is no finished picture, while
  // "mandala-3.png.png" is a preview and may move.
  const std::pair<const char*, bool> cases[] = {
      {"mandala-3.png", true},      {"mandala-3.png.png", true},   {"boat_freestyle.png", true},
      {"share.png", true},          {"mandala-3.png.tpx", false},  {"boat.png_freestyle.tpx", false},
      {"numbrush.log", false},      {"preferences.sqlite3", false}, {"preferences.sqlite3-wal", false},
      {"x.png.tmp", false},         {".hidden", false},             {"", false}};
  for (auto [name, cache] : cases) EXPECT_EQ(DataFolders::BelongsInCache(name), cache) << name;
}

TEST(DataFolders, DownloadsAndPreviewsGoToTheCacheAndProgressStays) {
  TempFolder folder;
  // The fourth value is the cache folder. It differs from the data folder here, so a path built on
  // the wrong one fails the comparisons below.
  engine::Application::Configure({folder.File("data"), folder.File("config"), "", folder.File("cache"), ""});
  EXPECT_EQ(HdWallpaperExtension::LocalPath("boat.png", false), folder.File("cache") + "/boat.png");
  EXPECT_EQ(HdWallpaperExtension::LocalPath("boat.png", true), folder.File("cache") + "/boat.png.png");
  EXPECT_EQ(HdWallpaperExtension::FreestyleLocalPath("boat.png", true), folder.File("cache") + "/boat.png_freestyle.png");
  // A name that steps out of the folder gives an empty path, not a shortened or corrected one.
  EXPECT_EQ(HdWallpaperExtension::LocalPath("../boat.png", false), "");
  ASSERT_EQ(SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath("boat.png", false), "<svg/>"), engine::FileError::None);
  EXPECT_TRUE(fs::exists(folder.File("cache/boat.png")));

  // Given only a data folder, everything stays in it (one folder holds a run).
  engine::Application::Configure({folder.File("data"), folder.File("config"), ""});
  EXPECT_EQ(engine::Application::CachePath(), folder.File("data"));
  EXPECT_EQ(engine::Application::StatePath(), folder.File("data"));
  EXPECT_EQ(HdWallpaperExtension::LocalPath("boat.png", false), folder.File("data") + "/boat.png");
}

TEST(DataFolders, AnOlderDataFolderMovesOnceAndLosesNothing) {
  TempFolder folder;
  fs::path data = folder.File("data"), cache = folder.File("cache");
  fs::create_directories(data / "config");
  fs::create_directories(cache);
  // Three of these six may move: "boat.png", its preview and the freestyle picture. The progress
  // file and the log don't have cache names, and "clash.png" has one but its place in the cache is
  // already taken.
  const std::pair<const char*, const char*> files[] = {
      {"boat.png", "<svg>boat</svg>"},     {"boat.png.png", "preview"},  {"sun.png_freestyle.png", "free"},
      {"boat.png.tpx", "progress"},        {"numbrush.log", "log"},      {"clash.png", "older copy"}};
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before the move starts.
  for (auto [name, text] : files) std::ofstream(data / name, std::ios::binary) << text;
  std::ofstream(data / "config" / "preferences.sqlite3") << "db";
  std::ofstream(cache / "clash.png") << "newer copy";

  // The capture must exist before the first move, and it stays open to the end so that the last
  // check covers all three calls.
  engine::LogCapture log;
  EXPECT_EQ(DataFolders::MoveToCache(data.string(), cache.string()), 3);
  EXPECT_EQ(Read(cache / "boat.png"), "<svg>boat</svg>");
  EXPECT_EQ(Read(cache / "boat.png.png"), "preview");
  EXPECT_EQ(Read(cache / "sun.png_freestyle.png"), "free");
  EXPECT_FALSE(fs::exists(data / "boat.png"));
  EXPECT_EQ(Read(data / "boat.png.tpx"), "progress");
  EXPECT_EQ(Read(data / "numbrush.log"), "log");
  EXPECT_EQ(Read(data / "config" / "preferences.sqlite3"), "db");
  EXPECT_EQ(Read(data / "clash.png"), "older copy");  // the cache's own copy wins, the old one stays
  EXPECT_EQ(Read(cache / "clash.png"), "newer copy");
  EXPECT_EQ(CountLines(log, "[Storage] Moved 3 downloads and previews"), 1u);

  // "clash.png" is still in the data folder and still blocked by the cache's copy, so a second run
  // finds nothing it can move.
  EXPECT_EQ(DataFolders::MoveToCache(data.string(), cache.string()), 0);
  // With one folder as both source and target, the files already lie where they belong, and the
  // call reports 0.
  EXPECT_EQ(DataFolders::MoveToCache(data.string(), data.string()), 0);
  // Still one line after three calls: a run that moves nothing doesn't log a move.
  EXPECT_EQ(CountLines(log, "[Storage] Moved"), 1u);
}

}  // namespace
