// engine/media reading moving pictures back into frames: what checks and tools use to
// see what an encoder wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/rgb_frame.h"

namespace engine {

class VideoFrames {
 public:
  struct Video {
    std::string codec;  // the decoder's name ("h264", "webp")
    std::vector<RgbFrame> frames;
    std::vector<int> durationsMs;  // WebP only: how long each frame shows
  };
  // Every frame of an MP4 (any codec FFmpeg decodes); nothing when it does not read.
  static std::optional<Video> ReadMp4(const std::vector<uint8_t>& bytes, std::string* detail = nullptr);
  // Every frame of an animated (or still) WebP, composed onto its canvas.
  static std::optional<Video> ReadWebp(const std::vector<uint8_t>& bytes, std::string* detail = nullptr);
};

}  // namespace engine
