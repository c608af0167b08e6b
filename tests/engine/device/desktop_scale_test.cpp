// The desktop's interface scale: GDK_SCALE and GDK_DPI_SCALE, else Xft.dpi.
#include <gtest/gtest.h>

#include "engine/device/desktop_scale.h"

namespace {

// The two factors are multiplied: 2 times 0.75 gives 1.5, and a missing one leaves the other as it
// is. Text that is no number and a negative factor are both ignored.
TEST(DesktopScale, FromTheEnvironmentAndTheXResources) {
  EXPECT_EQ(engine::DesktopScale::FromEnvironment(nullptr, nullptr), std::nullopt);
  EXPECT_FLOAT_EQ(*engine::DesktopScale::FromEnvironment("2", nullptr), 2.0f);
  EXPECT_FLOAT_EQ(*engine::DesktopScale::FromEnvironment("2", "0.75"), 1.5f);
  EXPECT_FLOAT_EQ(*engine::DesktopScale::FromEnvironment("", "1.25"), 1.25f);
  EXPECT_EQ(engine::DesktopScale::FromEnvironment("zero", "-1"), std::nullopt);
  // The scale is relative to 96 dots per inch, so 144 gives 1.5. The line is found even when it is
  // not the first.
  EXPECT_FLOAT_EQ(*engine::DesktopScale::FromXResources("Xft.antialias:\t1\nXft.dpi:\t144\n"), 1.5f);
  EXPECT_EQ(engine::DesktopScale::FromXResources("Xft.antialias:\t1\n"), std::nullopt);
  EXPECT_EQ(engine::DesktopScale::FromXResources("Xft.dpi:\tlots\n"), std::nullopt);
}

}  // namespace
