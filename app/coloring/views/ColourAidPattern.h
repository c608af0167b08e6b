#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Sprite;
}

// The colour aid's symbols: one per palette number, so a player who cannot tell two
// colours apart tells them by shape. Eight outlines (circle, square, triangle up,
// diamond, triangle down, plus, cross, hourglass), each solid, hollow (the thin ones in
// a circle) or cut through the middle, give 24 symbols; number n (0-based) takes
// symbol n mod 24. Drawn white on a dark outline, so a symbol reads over any fill.
class ColourAidPattern {
 public:
  static constexpr int kCount = 24;

  // Coverage of symbol index (mod kCount) in a size x size grid, row by row from the
  // top: 2 = the white symbol, 1 = its dark outline, 0 = clear.
  static std::vector<uint8_t> Mask(int index, int size);
  // The symbol as a sprite (made once per index and shared).
  static std::shared_ptr<engine::Sprite> Sprite(int index);
};
