// engine/media: one picture of a moving picture, RGB, 8 bits a channel, rows top first.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct RgbFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes
};

}  // namespace engine
