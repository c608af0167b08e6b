/*
 * Drives the desktop share sheet as a user would: share a file, find an entry's button, press it,
 * and look at which program was started. A recording launcher stands in for the real one, so
 * commands are only noted down and no program opens. Each test gets a fresh engine, launcher and
 * temporary picture; frames are stepped by hand between opening the sheet, pressing and checking.
 */
#include "engine/device/desktop_share_sheet.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/testing/engine_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace {

namespace fs = std::filesystem;

class ShareSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = std::make_unique<engine::EngineHarness>();
    launcher = std::make_shared<engine::RecordingProcessLauncher>();
    engine::Device::SetProcessLauncher(launcher);
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    folder = fs::temp_directory_path() / ("numbrush_share_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    picture = (folder / "share.png").string();
    // The temporary stream closes at the end of the statement, so the file is on disk before a
    // test shares it. Its content is no real picture; the tests only need a file that exists.
    std::ofstream(picture) << "png";
  }
  void TearDown() override {
    // Device holds the launcher beyond a single test, so it is taken out here.
    engine::Device::SetProcessLauncher(nullptr);
    harness.reset();
    std::error_code error;
    // With an error code the call does not throw for file system errors, so a failed clean-up does
    // not fail the test.
    fs::remove_all(folder, error);
  }
  // Gives null when the sheet, its panel or the entry is missing, so a test can assert on the
  // result instead of crashing. The search is made anew on each call, as a closed sheet takes its
  // buttons with it.
  engine::ui::Button* Entry(const std::string& name) {
    engine::GameObject* panel = sheet.Sheet() ? sheet.Sheet()->FindChild("Panel") : nullptr;
    engine::GameObject* entry = panel ? panel->FindChild(name) : nullptr;
    return entry ? entry->GetComponent<engine::ui::Button>() : nullptr;
  }
  std::unique_ptr<engine::EngineHarness> harness;
  // Shared with Device, which lets a test read the started commands and mark programs as
  // unavailable from outside.
  std::shared_ptr<engine::RecordingProcessLauncher> launcher;
  engine::DesktopShareSheet sheet;
  fs::path folder;
  std::string picture;
};

// A command is a list of arguments and not one line of text, so a path with spaces would still
// arrive whole. ShowInFolder passes the folder that holds the picture, not the picture.
TEST_F(ShareSheetTest, EachEntryStartsItsProgramWithTheFileAsOneArgument) {
  struct Case {
    const char* entry;
    std::vector<std::string> command;
  };
  for (const Case& c : std::vector<Case>{{"Open", {"xdg-open", picture}},
                                         {"ShowInFolder", {"xdg-open", folder.string()}},
                                         {"E-mail", {"xdg-email", "--attach", picture}}}) {
    // The launcher is the same for all three rows, and the check for exactly one command needs an
    // empty list.
    launcher->started.clear();
    ASSERT_EQ(sheet.ShareFile(picture, ""), engine::ShareResult::Done);
    harness->Step();
    engine::ui::Button* button = Entry(c.entry);
    ASSERT_NE(button, nullptr) << c.entry;
    EXPECT_TRUE(button->Press());
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0], c.command);
    harness->Step();
    EXPECT_EQ(sheet.Sheet(), nullptr);  // an entry closes the sheet
  }
}

TEST_F(ShareSheetTest, AnEntryWhoseProgramIsMissingIsGreyedOut) {
  // Set before the sheet opens, as the entries' state is checked without any further change. A
  // greyed entry refuses the press and starts nothing, while the others stay usable.
  launcher->unavailable = {"xdg-email"};
  ASSERT_EQ(sheet.ShareFile(picture, ""), engine::ShareResult::Done);
  ASSERT_NE(Entry("E-mail"), nullptr);
  EXPECT_FALSE(Entry("E-mail")->IsInteractable());
  EXPECT_FALSE(Entry("E-mail")->Press());
  EXPECT_TRUE(Entry("Open")->IsInteractable());
  EXPECT_TRUE(launcher->started.empty());
}

TEST_F(ShareSheetTest, AMissingFileIsNotOffered) {
  EXPECT_EQ(sheet.ShareFile((folder / "none.png").string(), ""), engine::ShareResult::Failed);
  EXPECT_EQ(sheet.Sheet(), nullptr);
}

// "Cancel" closes the sheet and starts nothing; the labels are drawn bold, as the
// rest of the game's buttons are.
TEST_F(ShareSheetTest, CancelClosesTheSheetAndStartsNothing) {
  ASSERT_EQ(sheet.ShareFile(picture, ""), engine::ShareResult::Done);
  engine::ui::Button* cancel = Entry("Cancel");
  ASSERT_NE(cancel, nullptr);
  auto* label = cancel->Object()->FindChild("Text")->GetComponent<engine::ui::Text>();
  EXPECT_EQ(label->GetText(), engine::DesktopShareSheet::kCancelLabel);
  EXPECT_EQ(label->Style(), engine::ui::FontStyle::Bold);
  EXPECT_TRUE(cancel->Press());
  harness->Step();
  EXPECT_EQ(sheet.Sheet(), nullptr);
  EXPECT_TRUE(launcher->started.empty());
}

TEST_F(ShareSheetTest, CloseSheetSaysWhetherOneWasShown) {
  EXPECT_FALSE(sheet.CloseSheet());
  ASSERT_EQ(sheet.ShareFile(picture, ""), engine::ShareResult::Done);
  EXPECT_TRUE(sheet.CloseSheet());
  EXPECT_EQ(sheet.Sheet(), nullptr);
  // The second call finds no sheet left to close and says so, without failing.
  EXPECT_FALSE(sheet.CloseSheet());
}

}  // namespace
