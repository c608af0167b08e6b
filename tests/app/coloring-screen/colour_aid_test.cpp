// The colour aid's symbols: every two of a 24-colour palette tell apart, and each reads
// over any fill (a white symbol inside a dark outline).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/coloring/views/ColourAidPattern.h"

namespace {

constexpr int kSize = 32;

TEST(ColourAidPattern, EveryPairOfATwentyFourColourPaletteDiffers) {
  std::vector<std::vector<uint8_t>> masks;
  for (int i = 0; i < 24; ++i) masks.push_back(ColourAidPattern::Mask(i, kSize));
  for (int a = 0; a < 24; ++a)
    for (int b = a + 1; b < 24; ++b) {
      // Symbol pixels (2) of one that are not symbol pixels of the other.
      int differing = 0;
      for (size_t p = 0; p < masks[a].size(); ++p) differing += (masks[a][p] == 2) != (masks[b][p] == 2);
      EXPECT_GT(differing, kSize * kSize / 20) << "symbols " << a << " and " << b << " look alike";
    }
}

TEST(ColourAidPattern, EachSymbolIsWhiteInADarkOutlineAndNumbersWrap) {
  for (int i = 0; i < 24; ++i) {
    std::vector<uint8_t> mask = ColourAidPattern::Mask(i, kSize);
    int symbol = 0, outline = 0;
    for (uint8_t m : mask) (m == 2 ? symbol : m == 1 ? outline : symbol) += m != 0;
    EXPECT_GT(symbol, kSize * kSize / 12) << i;
    EXPECT_GT(outline, kSize) << i;
    // Outline all round: no symbol pixel on the grid's edge.
    for (int k = 0; k < kSize; ++k) {
      EXPECT_NE(mask[static_cast<size_t>(k)], 2) << i;
      EXPECT_NE(mask[static_cast<size_t>((kSize - 1) * kSize + k)], 2) << i;
    }
  }
  EXPECT_EQ(ColourAidPattern::Mask(25, kSize), ColourAidPattern::Mask(1, kSize));
  EXPECT_EQ(ColourAidPattern::Mask(-1, kSize), ColourAidPattern::Mask(23, kSize));
}

}  // namespace
