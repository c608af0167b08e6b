// engine/media animated WebP through libwebp's animation encoder, built in memory.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/rgb_frame.h"

namespace engine {

class WebpAnimation {
 public:
  WebpAnimation();
  ~WebpAnimation();
  WebpAnimation(const WebpAnimation&) = delete;
  WebpAnimation& operator=(const WebpAnimation&) = delete;

  // Starts an animation of width x height, lossy at quality (0 to 100).
  bool Begin(int width, int height, float quality = 70.0f);
  // Adds a frame shown for durationMs milliseconds.
  bool AddFrame(const RgbFrame& frame, int durationMs);
  // The WebP file's bytes, or nothing (reason in Error()).
  std::optional<std::vector<uint8_t>> Finish();
  const std::string& Error() const { return error; }

 private:
  struct State;
  std::unique_ptr<State> state;
  std::string error;
};

}  // namespace engine
