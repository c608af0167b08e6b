#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// Cleans a label map into regions a player can fill: one pass of a 3 x 3 majority
// filter takes the photo's grain, then connected pieces (4-neighbours) smaller than
// minArea pixels, or thinner than minWidth (twice the area over the border length),
// join the neighbour they share most border with, smallest first, and so do the
// smallest while more than maxRegions are left.
class RegionCleaner {
 public:
  struct Options {
    double minArea = 60;     // pixels
    double minWidth = 3;     // pixels
    int maxRegions = 300;
  };
  struct Result {
    std::vector<uint16_t> labels;  // the colour label of each pixel after cleaning
    int regions = 0;               // connected pieces left
  };
  static Result Clean(std::vector<uint16_t> labels, int width, int height, const Options& options,
                      const std::atomic<bool>* cancel = nullptr);
};
