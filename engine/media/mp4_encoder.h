// engine/media H.264 video in an MP4 file, built in memory through FFmpeg's libraries
// (libx264 when the installed libavcodec has it, which Debian's does; else the first
// H.264 encoder there is, else MPEG-4 part 2, named by Codec()). The caller writes the
// bytes where they go, whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/rgb_frame.h"

namespace engine {

class Mp4Encoder {
 public:
  Mp4Encoder();
  ~Mp4Encoder();
  Mp4Encoder(const Mp4Encoder&) = delete;
  Mp4Encoder& operator=(const Mp4Encoder&) = delete;

  // Starts a video of width x height (even numbers) at fps frames a second; false with
  // the reason in Error().
  bool Begin(int width, int height, int fps);
  // Adds one frame of the video's size; false when it cannot be encoded.
  bool AddFrame(const RgbFrame& frame);
  // Ends the video: its MP4 bytes, or nothing (reason in Error()).
  std::optional<std::vector<uint8_t>> Finish();
  // The encoder in use ("libx264").
  const std::string& Codec() const { return codec; }
  const std::string& Error() const { return error; }

 private:
  struct State;
  std::unique_ptr<State> state;
  std::string codec;
  std::string error;
};

}  // namespace engine
