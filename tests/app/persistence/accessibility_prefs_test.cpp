// The accessibility preferences: off by default, stored, the interface size steps and
// where the scale in use comes from (the player's choice, the setting, the desktop).
#include <gtest/gtest.h>

#include "app/persistence/AccessibilityPrefs.h"
#include "engine/core/settings.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas.h"
#include "tests/app/persistence/data_folder.h"

namespace {

using engine::PlayerPrefs;

class AccessibilityPrefsTest : public DataFolderTest {
 protected:
  void TearDown() override {
    engine::ui::Canvas::SetInterfaceScale(1.0f);
    DataFolderTest::TearDown();
  }
};

TEST_F(AccessibilityPrefsTest, OffByDefaultStoredAndAnnounced) {
  EXPECT_FALSE(AccessibilityPrefs::ColourAid());
  EXPECT_FALSE(AccessibilityPrefs::LargerNumbers());
  EXPECT_EQ(AccessibilityPrefs::InterfaceScalePercent(), 0);
  int heard = 0;
  engine::Subscription listener = AccessibilityPrefs::OnChanged.Add([&] { ++heard; });
  AccessibilityPrefs::SetColourAid(true);
  AccessibilityPrefs::SetLargerNumbers(true);
  EXPECT_EQ(PlayerPrefs::GetInt(AccessibilityPrefs::kColourAid), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(AccessibilityPrefs::kLargerNumbers), 1);
  EXPECT_EQ(heard, 2);
  PlayerPrefs::SetInt(AccessibilityPrefs::kColourAid, 7);  // not 1: off
  EXPECT_FALSE(AccessibilityPrefs::ColourAid());
}

TEST_F(AccessibilityPrefsTest, InterfaceSizeStepsAndApplies) {
  const int expected[] = {100, 125, 150, 200, 0, 100};
  for (int percent : expected) {
    EXPECT_EQ(AccessibilityPrefs::NextInterfaceScale(), percent);
    float scale = percent == 0 ? 1.0f : static_cast<float>(percent) / 100.0f;
    EXPECT_FLOAT_EQ(engine::ui::Canvas::InterfaceScale(), scale) << percent;
  }
  // A canvas draws its layout that much larger.
  engine::ui::Canvas::SetInterfaceScale(1.5f);
  engine::ui::Canvas canvas;
  EXPECT_FLOAT_EQ(canvas.ScaleFactorFor({1080, 1920}), 1.5f);
  PlayerPrefs::SetInt(AccessibilityPrefs::kInterfaceScale, 9999);  // out of range: from the desktop
  EXPECT_EQ(AccessibilityPrefs::InterfaceScalePercent(), 0);
  EXPECT_FLOAT_EQ(AccessibilityPrefs::InterfaceScale(false), 1.0f);
}

}  // namespace
