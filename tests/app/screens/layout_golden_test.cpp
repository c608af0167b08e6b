// Layout goldens of the dialogs and the empty state at the phone size and the desktop's
// landscape size: where each button and text stands (tests/app/screens/layout/), and that
// nothing leaves the screen and no two buttons overlap.
#include "app/common/ScreenNames.h"
#include "app/gallery/views/GalleryScreen.h"
#include "app/ui-kit/PopupManager.h"
#include "app/ui-kit/TextShareSheet.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/screen.h"
#include "tests/app/screens/browse_fixture.h"
#include "tests/support/layout_golden.h"

namespace browse_test {
namespace {

struct Size {
  const char* name;
  int width, height;
};
constexpr Size kSizes[] = {{"phone", 1080, 1920}, {"desktop", 1600, 900}};

class LayoutGoldenTest : public BrowseTest {
 protected:
  // Shows the gallery at a size, runs what brings the layout up, and compares it.
  void Check(const std::string& name, const std::function<void()>& bringUp) {
    for (const Size& size : kSizes) {
      SCOPED_TRACE(size.name);
      engine::Screen::SetSize(size.width, size.height);
      ShowGallery();
      bringUp();
      RunFor(0.6);  // past the entrances
      EXPECT_TRUE(layout_golden::MatchesLayout(ScreenCommands::DumpScreen(), "app/screens",
                                               name + "-" + size.name));
      PopupManager::HideShown();
      RunFor(0.4);
    }
  }
};

TEST_F(LayoutGoldenTest, MyWorksEmptyState) {
  Check("my-works-empty", [&] {
    ASSERT_TRUE(Press("TabMyWorks"));
    Step(2);
    ASSERT_NE(FindActive("EmptyLatestBtn"), nullptr);
  });
  // Its action leads to the latest pictures.
  ASSERT_TRUE(Press("EmptyLatestBtn"));
  Step(2);
  auto* screen = dynamic_cast<GalleryScreen*>(screens->GetActiveScreen(ScreenNames::GALLERY_SCREEN));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->ScreenRecent->ActiveSelf());
  EXPECT_FALSE(screen->ScreenMyWorks->ActiveSelf());
}

TEST_F(LayoutGoldenTest, ResetAllDialog) {
  Check("reset-all", [] { GalleryScreen::OnResetAllPress(); });
}

TEST_F(LayoutGoldenTest, QuitQuestion) {
  Check("quit-question", [&] { screens->Back(); });
}

TEST_F(LayoutGoldenTest, ShareTheAppDialog) {
  Check("share-the-app", [] { TextShareSheet::Show("https://numbrush.org/a-rather-long-address-for-sharing"); });
}

}  // namespace
}  // namespace browse_test
