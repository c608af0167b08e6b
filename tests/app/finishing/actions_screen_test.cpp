/*
 * Drives the actions screen of a stored picture through its panels, replay, restart, delete and
 * cancel, against real files in a temporary data folder. Each test writes an artwork and its
 * progress record, opens the screen by command, then calls the screen's handlers directly. Time
 * moves only when the harness is stepped or run, so the order and length of those runs decide
 * which stage of an animation, a replay or a delayed close is being checked. Tests that open
 * several pictures go back and let the screen hide before opening the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/automation/FinishingCommands.h"
#include "app/common/ScreenNames.h"
#include "app/finishing/ResetScreen.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/game_object.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"
#include "tests/app/finishing/finishing_fixture.h"

namespace finishing_test {
namespace {

namespace fs = std::filesystem;

// A null reference counts as not shown, and so does an active panel under an inactive parent.
bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }

class ActionsScreenTest : public FinishingTest {
 protected:
  // Stores the artwork with a progress record and opens its actions screen.
  ResetScreen* OpenWith(const std::string& filename, PlayerArtworkData record, eState mode) {
    // The mode is set before the screen opens, and the same mode picks the name the progress is
    // stored under, so the two must agree.
    GalleryManager::Instance()->SetState(mode);
    StoreArtwork(filename, ArtworkSvg(kThreeColourBoxes));
    StoreProgress(filename, record, mode == eState::Freestyle);
    ResetScreen* screen = nullptr;
    // An empty string means success; on failure the screen may stay null, which is why callers
    // assert on it before use.
    EXPECT_EQ(FinishingCommands::OpenActions(filename, &screen), "");
    harness->Step();
    return screen;
  }
  static PlayerArtworkData Numbered(std::vector<int> filled, bool completed) {
    PlayerArtworkData record;
    record.coloredShapes = std::move(filled);
    record.isCompleted = completed;
    return record;
  }
  bool Visible() { return UIScreenManager::Instance()->IsVisible(ScreenNames::RESET_SCREEN); }
  // Builds the name with the same function that stored the record; a numbered and a freestyle
  // record are told apart by the flag.
  std::string ProgressFile(const std::string& filename, bool freestyle = false) {
    return HdWallpaperExtension::DataPath() + "/" + HdWallpaperExtension::PlayerName(filename, freestyle);
  }
};

TEST_F(ActionsScreenTest, PanelsFitTheKindAndStateOfThePicture) {
  struct Case {
    const char* name;
    eState mode;
    bool completed;
    bool main, freestyle, cont, share, replays;
  };
  // A freestyle record carries its own colour text for the shape it lists, here shape 0 in green.
  PlayerArtworkData painted;
  painted.coloredShapes = {0};
  painted.freestyleColor = {"00FF00"};
  for (const Case& c : std::vector<Case>{
           {"started.svg", eState::Basic, false, true, false, true, false, false},
           {"finished.svg", eState::Basic, true, true, false, false, true, true},
           {"painted.svg", eState::Freestyle, false, false, true, false, false, true},
       }) {
    SCOPED_TRACE(c.name);
    ResetScreen* screen =
        OpenWith(c.name, c.mode == eState::Freestyle ? painted : Numbered({0, 1}, c.completed), c.mode);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Shown(screen->mainPanel), c.main);
    EXPECT_EQ(Shown(screen->freestylePanel), c.freestyle);
    EXPECT_EQ(Shown(screen->ContinuePanel), c.cont);
    EXPECT_EQ(Shown(screen->SharePanel), c.share);
    EXPECT_EQ(Shown(screen->SavePanel), c.share);
    EXPECT_EQ(screen->IsReplaying(), c.replays);
    // Long enough for a replay to draw into the preview; a picture that doesn't replay must still
    // have drawn nothing.
    harness->RunFor(1.0);
    // An unfinished numbered picture keeps its still preview.
    EXPECT_EQ(screen->PreviewRendersShown() > 0, c.replays);
    screen->OnBack();
    harness->RunFor(0.5);
  }
}

TEST_F(ActionsScreenTest, ReplayFillsTheShapesInProgressOrderThenDestroysItsStage) {
  struct Case {
    std::vector<int> arrangement;
    std::vector<int> expected;  // positions in the artwork's shape list
  };
  // Recorded numbers pass through the arrangement when there is one: with {1, 2, 0}, the fills 2,
  // 0, 1 become entries 0, 1, 2. Without one they are used as they stand.
  for (const Case& c : std::vector<Case>{{{}, {2, 0, 1}}, {{1, 2, 0}, {0, 1, 2}}}) {
    PlayerArtworkData record = Numbered({2, 0, 1}, true);
    record.randomizedOrderList = c.arrangement;
    ResetScreen* screen = OpenWith("order.svg", record, eState::Basic);
    ASSERT_NE(screen, nullptr);
    harness->RunFor(0.55);  // the line art is shown, the first shape is on its way
    ASSERT_NE(screen->ReplayStage(), nullptr);
    EXPECT_LE(screen->ReplayStepsShown(), 1);
    // About 1.05 seconds in all, enough for three shapes. The list of replayed shapes stays
    // readable after the stage is gone.
    harness->RunFor(0.5);
    EXPECT_EQ(screen->ReplayedShapes(), c.expected);
    EXPECT_EQ(screen->ReplayStage(), nullptr);
    EXPECT_FALSE(screen->IsReplaying());
    EXPECT_GE(screen->PreviewRendersShown(), 4);  // line art and one per shape
    screen->OnBack();
    harness->RunFor(0.5);
  }
}

TEST_F(ActionsScreenTest, RestartKeepsTheArtworkAndClearsItsProgress) {
  ResetScreen* screen = OpenWith("again.svg", Numbered({0, 1, 2}, true), eState::Basic);
  ASSERT_NE(screen, nullptr);
  // The press only asks the question; the progress file goes after the confirmation. Unlike
  // delete, asking to restart stops the replay at once.
  screen->OnRestartPress();
  EXPECT_TRUE(Shown(screen->confirmPanel));
  EXPECT_EQ(screen->textLabel->GetText(), "Restart Picture?");
  EXPECT_EQ(screen->textButton->GetText(), "Restart");
  EXPECT_FALSE(screen->IsReplaying());
  screen->OnConfirm();
  harness->RunFor(0.5);
  EXPECT_FALSE(fs::exists(ProgressFile("again.svg")));
  EXPECT_TRUE(SVG::Utils::GetSvgData("again.svg"));
  // The restarted picture becomes the gallery's current one while the actions screen hides.
  ASSERT_TRUE(GalleryManager::Instance()->CurrentSVG());
  EXPECT_EQ(GalleryManager::Instance()->CurrentSVG()->filename(), "again.svg");
  EXPECT_FALSE(Visible());
}

TEST_F(ActionsScreenTest, DeleteRemovesTheFilesAndGoesBackAfterOneSecond) {
  ResetScreen* screen = OpenWith("gone.svg", Numbered({0, 1, 2}, true), eState::Basic);
  ASSERT_NE(screen, nullptr);
  // Only the file's existence matters here, so its content needn't be a real image.
  ASSERT_EQ(SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath("gone.svg", true), "png"), engine::FileError::None);
  screen->OnDeletePress();
  EXPECT_EQ(screen->textLabel->GetText(), "Delete Picture?");
  EXPECT_EQ(screen->textButton->GetText(), "Delete");
  EXPECT_TRUE(screen->IsReplaying());  // the replay goes on behind the question
  screen->OnConfirm();
  // The files are gone within one frame, while the screen stays up for the rest of the second.
  harness->Step();
  EXPECT_FALSE(fs::exists(ProgressFile("gone.svg")));
  EXPECT_FALSE(fs::exists(HdWallpaperExtension::LocalPath("gone.svg", true)));
  // Still just short of one second after the confirmation; the next run of 0.2 crosses it.
  harness->RunFor(0.9);
  EXPECT_TRUE(Visible());
  harness->RunFor(0.2);
  harness->RunFor(0.5);  // the hide
  EXPECT_FALSE(Visible());
}

TEST_F(ActionsScreenTest, CancelPlaysTheExitAndLeavesThePictureAsItWas) {
  ResetScreen* screen = OpenWith("kept.svg", Numbered({0, 1, 2}, true), eState::Basic);
  ASSERT_NE(screen, nullptr);
  screen->OnDeletePress();
  harness->RunFor(0.3);
  screen->CancelConfirm();
  harness->Step();
  // Cancelling starts the exit animation rather than hiding the panel, so the panel stays active
  // until that has played out.
  EXPECT_TRUE(screen->confirmAnimator->IsInState(ResetScreen::kDisappearState));
  EXPECT_TRUE(Shown(screen->confirmPanel));  // still playing
  harness->RunFor(0.4);
  EXPECT_FALSE(Shown(screen->confirmPanel));
  EXPECT_TRUE(fs::exists(ProgressFile("kept.svg")));
  EXPECT_TRUE(Visible());
  // The replay went on undisturbed.
  harness->RunFor(0.5);
  // By now 1.2 seconds have passed since opening, more than a replay of three shapes takes, and
  // the list holds each shape once, so the question neither paused nor restarted it.
  EXPECT_EQ(screen->ReplayedShapes(), (std::vector<int>{0, 1, 2}));
}

// The back key while the question shows cancels the question, as "Cancel" does; the
// next back closes the screen.
TEST_F(ActionsScreenTest, BackWhileTheQuestionShowsCancelsIt) {
  ResetScreen* screen = OpenWith("asked.svg", Numbered({0, 1}, false), eState::Basic);
  ASSERT_NE(screen, nullptr);
  screen->OnDeletePress();
  harness->RunFor(0.3);
  // The same call closes the screen when no question is open, so the checks below make sure that
  // the first back was used up by the question.
  screen->OnBack();
  harness->Step();
  EXPECT_TRUE(screen->confirmAnimator->IsInState(ResetScreen::kDisappearState));
  harness->RunFor(0.4);
  EXPECT_FALSE(Shown(screen->confirmPanel));
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(fs::exists(ProgressFile("asked.svg")));
  screen->OnBack();
  harness->RunFor(0.6);
  EXPECT_FALSE(Visible());
}

}  // namespace
}  // namespace finishing_test
