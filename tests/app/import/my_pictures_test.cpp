// Keeping an import in My pictures, playing it to the end by its labels as the game
// does, and removing it with its progress.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <chrono>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/automation/ImportCommands.h"
#include "app/coloring/ColoringCamera.h"
#include "app/coloring/SVGManager.h"
#include "app/import/MyPictures.h"
#include "app/import/views/ImportFlow.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "engine/automation/script_commands.h"
#include "engine/input/text_entry.h"
#include "engine/render/camera.h"
#include "tests/app/import/test_pictures.h"
#include "tests/support/play_fixture.h"

namespace {

class MyPicturesTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    ImportCommands::Register();
    // Adds the script command that fills the open artwork by its labels; it must be registered
    // before a script uses it.
    engine::ScriptCommands::Register("play-labels", "play-labels", [](engine::ScriptCall call) { return PlayLabelsAtFullView(std::move(call)); });
  }

  nlohmann::json Dump() {
    nlohmann::json dump = nlohmann::json::object();
    ImportCommands::AddToDump(dump);
    return dump;
  }
};

}  // namespace

TEST_F(MyPicturesTest, AnImportedPhotoIsKeptPlayedToTheEndByItsLabelsAndRemoved) {
  std::vector<uint8_t> png = Discs({{90, 90}, {270, 90}, {180, 260}}, {{200, 30, 30}, {30, 120, 200}, {250, 190, 20}}).Png();
  // The space in the name is deliberate: the path needs quotes in the script, the kept file gets a
  // hyphen instead, and the picture's shown name keeps the space.
  std::string source = Write("garden party.png", std::string(png.begin(), png.end()));
  // One script for the whole run (the fixture's runs end with their first script): the
  // kept artwork's path is known from the imported file's name.
  std::string artwork = MyPictures::Folder() + "/svg/my-garden-party.svg";
  // The order matters: the import must have stored the artwork before open can find it, and the
  // labels can only be played on an open artwork.
  ASSERT_TRUE(RunScript("import \"" + source + "\" simple\nopen " + artwork + "\nplay-labels\nwait 0.5\n", kImportFrames));
  nlohmann::json last = Dump()["import"];
  // Confirms the path worked out beforehand, on which the open command relied.
  EXPECT_EQ(last.value("path", std::string()), artwork);
  ASSERT_TRUE(last.value("ok", false)) << last.dump();
  std::vector<MyPictures::Picture> pictures = MyPictures::List();
  ASSERT_EQ(pictures.size(), 1u);
  // Refers into the local list, not into the store, so the file name stays usable after the
  // picture is removed below.
  const MyPictures::Picture& picture = pictures.front();
  EXPECT_EQ(picture.name, "garden party");
  EXPECT_EQ(picture.kind, "photo");
  EXPECT_EQ(picture.detail, "simple");
  EXPECT_TRUE(std::filesystem::exists(MyPictures::PreviewPath(picture.file)));
  EXPECT_TRUE(std::filesystem::exists(MyPictures::ThumbPath(picture.file)));
  EXPECT_TRUE(MyPictures::IsOwn(*picture.Record()));

  SVGManager* manager = SVGManager::InstanceOrNull();
  ASSERT_NE(manager, nullptr);
  int numbered = 0, filled = 0;
  for (const ShapeColorObject& r : manager->scObjects) {
    // Shapes with a negative colour have no number and cannot be filled by a label, so they do not
    // count.
    if (r.colorID < 0) continue;
    ++numbered;
    filled += r.done ? 1 : 0;
  }
  // Three discs and the ground around them, which is a region with a number of its own.
  EXPECT_EQ(numbered, 4);
  EXPECT_EQ(filled, numbered);
  EXPECT_TRUE(manager->playerArtdata.isCompleted);
  // Playing leaves this file behind. Finding it here gives the check after the removal its
  // meaning, as it would otherwise pass for a file that was never made.
  EXPECT_TRUE(SVG::Utils::FileExist(HdWallpaperExtension::PlayerName(picture.file, false)));

  EXPECT_TRUE(MyPictures::Remove(picture.file));
  EXPECT_TRUE(MyPictures::List().empty());
  EXPECT_FALSE(std::filesystem::exists(MyPictures::PreviewPath(picture.file)));
  EXPECT_FALSE(SVG::Utils::FileExist(HdWallpaperExtension::PlayerName(picture.file, false)));
  // Removing the same picture again reports false, since nothing is left under that name.
  EXPECT_FALSE(MyPictures::Remove(picture.file));
}

TEST_F(MyPicturesTest, TwoImportsOfOneFileKeepTwoPictures) {
  std::vector<uint8_t> png = Stripes({{200, 40, 40}, {40, 150, 70}, {40, 70, 200}}).Png();
  std::string source = Write("stripes.png", std::string(png.begin(), png.end()));
  // The same source is imported twice in one script, first with the default detail and then as
  // detailed, so the detail tells the two entries apart.
  ASSERT_TRUE(RunScript("import " + source + "\nimport " + source + " detailed\n", kImportFrames));
  std::vector<MyPictures::Picture> pictures = MyPictures::List();
  ASSERT_EQ(pictures.size(), 2u);
  // The second import must get a file name of its own, or it would replace the first.
  EXPECT_NE(pictures[0].file, pictures[1].file);
  EXPECT_EQ(pictures[0].detail, "detailed");  // newest first
}

// A file dropped on the window (the window hands SDL's drop to TextEntry) is imported
// by the flow and kept; a headless flow keeps without asking.
TEST_F(MyPicturesTest, AFileDroppedOnTheWindowIsImported) {
  std::vector<uint8_t> png = Stripes({{200, 40, 40}, {40, 150, 70}, {40, 70, 200}}).Png();
  std::string source = Write("dropped.png", std::string(png.begin(), png.end()));
  // The flow has to be installed before the drop, so that it is there to take the file.
  ImportFlow::Install({}, true);
  engine::TextEntry::DropFile(source);
  ASSERT_TRUE(RunScript("wait 0.2\n", kImportFrames));
  // The import's worker runs in real time while the harness's clock is manual, so each turn sleeps
  // a little before it steps. 600 turns of 5 ms give the worker at least three seconds before the
  // test fails.
  for (int i = 0; i < 600 && MyPictures::List().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    harness->Step();
  }
  std::vector<MyPictures::Picture> pictures = MyPictures::List();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].name, "dropped");
  EXPECT_EQ(pictures[0].regions, 3);
}
