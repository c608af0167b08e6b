#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/math/color.h"

// Reduces a photo to a few colours in Oklab, a perceptual space where equal distances
// look equally different: k-means seeded by k-means++ (fixed seed, so an import
// repeats exactly) on a sample of the pixels, then every pixel takes its nearest
// centre. Centres closer than a just visible step merge, so a picture of two colours
// keeps two whatever the detail asks for.
class PhotoPalette {
 public:
  struct Result {
    std::vector<uint16_t> labels;        // per pixel, rows top first
    std::vector<engine::Color> colors;   // per label, sRGB
    bool flat = false;                   // the picture is one colour: nothing to colour
  };
  // rgb: width x height x 3 bytes. cancel, when set, stops early (empty result).
  static Result Reduce(const std::vector<uint8_t>& rgb, int width, int height, int maxColors,
                       const std::atomic<bool>* cancel = nullptr);
};
