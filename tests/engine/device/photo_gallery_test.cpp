/*
 * Saves pictures into a temporary gallery folder and checks naming, refused names, background
 * saving and the choice of folder, then checks that a program can be started with its arguments
 * intact. The fixture points the gallery.folder setting at a fresh path before each gallery test,
 * and afterwards clears the settings and removes the folder. Saving reads that setting, so it must
 * be in place before the first save.
 */
#include "engine/device/photo_gallery.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/settings.h"
#include "engine/device/process_launcher.h"

namespace {

namespace fs = std::filesystem;

class PhotoGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shared by all tests of the fixture; together with the process id it keeps folders apart
    // between tests and between parallel runs.
    static int counter = 0;
    folder = fs::temp_directory_path() / ("numbrush_gallery_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    engine::Settings::Set("gallery.folder", folder.string());
  }
  void TearDown() override {
    engine::Settings::Clear();
    // With an error code remove_all reports trouble without throwing, so teardown cannot fail the
    // test.
    std::error_code error;
    fs::remove_all(folder, error);
  }
  static std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, which then differs from the expected
    // picture.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path folder;
};

TEST_F(PhotoGalleryTest, ASecondSaveOfTheSameNameGetsASuffixAndNothingIsLost) {
  // The contents differ in length and value, so a picture stored under the wrong name is noticed.
  std::vector<std::vector<uint8_t>> pictures = {{1, 2, 3}, {4, 5}, {6}};
  std::vector<std::string> expected = {"2026_01_02_12_05_09.png", "2026_01_02_12_05_09_2.png",
                                       "2026_01_02_12_05_09_3.png"};
  for (size_t i = 0; i < pictures.size(); ++i) {
    auto outcome = engine::DesktopPhotoGallery::SaveNow(pictures[i], "Numbrush", "2026_01_02_12_05_09.png");
    ASSERT_TRUE(outcome.success);
    // The number goes before the extension and starts at 2, the first file keeping its plain name.
    EXPECT_EQ(fs::path(outcome.path), folder / "Numbrush" / expected[i]);
  }
  // Read back after all the saves, so a later save that overwrote an earlier picture would show.
  for (size_t i = 0; i < pictures.size(); ++i) EXPECT_EQ(Bytes(folder / "Numbrush" / expected[i]), pictures[i]);
  // No half-written or temporary file is left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "Numbrush"), fs::directory_iterator()), 3);
}

TEST_F(PhotoGalleryTest, RefusesNamesThatLeaveTheAlbum) {
  // Covers a parent step in either part, a separator in the album and an empty album or name.
  for (const auto& [album, name] : std::vector<std::pair<std::string, std::string>>{
           {"Numbrush", "../escape.png"}, {"..", "x.png"}, {"a/b", "x.png"}, {"Numbrush", ""}, {"", "x.png"}}) {
    EXPECT_FALSE(engine::DesktopPhotoGallery::SaveNow({1}, album, name).success) << album << " " << name;
  }
  EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.png"));
}

TEST_F(PhotoGalleryTest, ASaveFinishesOnAWorkerAndReportsWhereItWent) {
  auto job = engine::DesktopPhotoGallery::Save({9, 9}, "Numbrush", "a.png");
  // Polls up to 2000 times with a sleep of at least 1 ms, so a stuck worker fails the test instead
  // of hanging it.
  for (int i = 0; i < 2000 && !job->Done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(job->Done());
  EXPECT_TRUE(job->Success());
  EXPECT_EQ(fs::path(job->Path()), folder / "Numbrush" / "a.png");
}

TEST_F(PhotoGalleryTest, TheFolderIsTheSettingElseTheDesktopPicturesFolder) {
  EXPECT_EQ(engine::DesktopPhotoGallery::PicturesFolder(), folder.string());
  engine::Settings::Clear();
  std::string fallback = engine::DesktopPhotoGallery::PicturesFolder();
  EXPECT_FALSE(fallback.empty());
  // The fallback has to be an absolute path, independent of the working directory.
  EXPECT_EQ(fallback.front(), '/');
}

TEST(ProcessLauncherTest, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  std::string output;
  // A shell would act on the semicolon, the substitutions and the pipe; here printf gets the text
  // as one argument and prints it back.
  ASSERT_TRUE(engine::DesktopProcessLauncher::Capture({"printf", "%s", "a;b $(rm -rf x) `y` | z"}, output));
  EXPECT_EQ(output, "a;b $(rm -rf x) `y` | z");
  // A program that cannot be found is reported as false.
  EXPECT_FALSE(engine::DesktopProcessLauncher::Capture({"numbrush-no-such-program"}, output));
  engine::DesktopProcessLauncher launcher;
  EXPECT_TRUE(launcher.IsAvailable("printf"));
  EXPECT_FALSE(launcher.IsAvailable("numbrush-no-such-program"));
}

}  // namespace
