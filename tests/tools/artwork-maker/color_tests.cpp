#include <gtest/gtest.h>

#include "app/artwork-maker/lab_color.h"
#include "app/artwork-maker/palette_reducer.h"

namespace artwork {
namespace {

TEST(LabColorTest, DeltaEMatchesPublishedCiede2000Pairs) {
  // Pairs from Sharma, Wu and Dalal's CIEDE2000 test data.
  struct Pair {
    LabColor a, b;
    double expected;
  };
  const Pair pairs[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
  };
  for (const Pair& p : pairs) EXPECT_NEAR(LabColor::DeltaE(p.a, p.b), p.expected, 1e-4);
}

TEST(LabColorTest, RoundTripsThroughSrgb) {
  engine::Color c(0.2f, 0.55f, 0.8f);
  engine::Color back = LabColor::FromColor(c).ToColor();
  EXPECT_NEAR(back.r, c.r, 1e-4);
  EXPECT_NEAR(back.g, c.g, 1e-4);
  EXPECT_NEAR(back.b, c.b, 1e-4);
}

TEST(PaletteReducerTest, MergesNearestColoursFirstAndKeepsTheLargestMembersColour) {
  const engine::Color red(0.9f, 0.1f, 0.1f), nearRed(0.88f, 0.12f, 0.1f), blue(0.1f, 0.2f, 0.9f), green(0.1f, 0.7f, 0.2f);
  std::vector<WeightedColor> colors{{red, 1.0}, {nearRed, 5.0}, {blue, 2.0}, {green, 3.0}, {red, 1.0}};
  PaletteReduction r = PaletteReducer::Reduce(colors, 3, 0.0);
  ASSERT_EQ(r.palette.size(), 3u);
  // Both reds share an entry, and it shows the red that covers more.
  EXPECT_EQ(r.mapping[0], r.mapping[1]);
  EXPECT_EQ(r.mapping[0], r.mapping[4]);
  EXPECT_EQ(r.palette[static_cast<size_t>(r.mapping[0])], nearRed);
  EXPECT_NE(r.mapping[2], r.mapping[3]);

  // Without a limit only colours closer than the merge distance join.
  PaletteReduction loose = PaletteReducer::Reduce(colors, 0, 3.0);
  EXPECT_EQ(loose.palette.size(), 3u);
  PaletteReduction none = PaletteReducer::Reduce(colors, 0, 0.0);
  EXPECT_EQ(none.palette.size(), 4u);  // exact duplicates are always one
}

}  // namespace
}  // namespace artwork
