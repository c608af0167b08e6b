// A save killed between creating its temporary file and renaming it leaves the
// temporary file behind; the next start removes such files and nothing else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
  return out;
}

TEST(AtomicLeftovers, TheNextStartRemovesOnlyTemporaryFiles) {
  fs::path folder = fs::temp_directory_path() / ("numbrush_leftovers_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "nested");
  auto write = [&](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
  ASSERT_EQ(engine::AtomicFile::Write((folder / "art.svg.tpx").string(), "saved"), engine::FileError::None);
  write(folder / "art.svg.tpx.tmp", "half a save");  // the save that was killed
  write(folder / "other.tmp", "half");
  write(folder / "art.svg", "<svg/>");
  write(folder / "notes.tmpl", "kept");
  write(folder / "nested" / "deep.tmp", "not ours to touch");
  fs::create_directory(folder / "folder.tmp");

  engine::LogCapture log;
  EXPECT_EQ(engine::AtomicFile::RemoveLeftovers(folder.string()), 2);
  EXPECT_EQ(Names(folder), (std::set<std::string>{"art.svg", "art.svg.tpx", "folder.tmp", "nested", "notes.tmpl"}));
  EXPECT_TRUE(fs::exists(folder / "nested" / "deep.tmp"));
  EXPECT_EQ(engine::AtomicFile::Read((folder / "art.svg.tpx").string()).content, "saved");
  EXPECT_EQ(log.Lines().size(), 1u);  // one line for the lot
  EXPECT_TRUE(log.Contains("2 leftover"));

  EXPECT_EQ(engine::AtomicFile::RemoveLeftovers(folder.string()), 0);
  EXPECT_EQ(engine::AtomicFile::RemoveLeftovers((folder / "missing").string()), 0);
  fs::remove_all(folder);
}

}  // namespace
