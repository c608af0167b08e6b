#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/records/HDWallpaper.h"
#include "engine/core/component.h"
#include "engine/media/rgb_frame.h"

class PreviewCamera;
class ReplayStage;

// The time-lapse of a picture: the replay the actions screen plays (ReplayStage),
// recorded off screen at 756 x 756 and written as an H.264 MP4 and an animated WebP. The
// line art shows for half a second, the steps fill kStepFrames frames whatever their
// number (grouped when there are more, each held longer when fewer), and the last
// picture stays a second. The files go into the photo gallery's album under the still
// picture's naming rule ("yyyy_MM_dd_hh_mm_ss.mp4", ".webp"), and the video is offered
// to the share sheet; or, for scripts, into a folder given.
class TimeLapse : public engine::Component {
 public:
  static constexpr int kSize = 756;
  static constexpr int kFps = 25;
  static constexpr int kLineArtFrames = 12;  // half a second
  static constexpr int kStepFrames = 100;    // four seconds
  static constexpr int kHoldFrames = 25;     // one second

  struct Outcome {
    bool ok = false;
    std::string message;  // the line logged
    std::string mp4Path;
    std::string webpPath;
    size_t mp4Bytes = 0;
    size_t webpBytes = 0;
    int framesRendered = 0;     // distinct pictures drawn
    double encodeSeconds = 0;   // spent in the two encoders
    std::string codec;          // the H.264 encoder used
  };

  // How many steps are shown after each of the kStepFrames step frames (rising to steps).
  static std::vector<size_t> StepsShownPerFrame(size_t steps);
  // The still picture's name with the time-lapse's ending ("...ss.png" -> "...ss.mp4").
  static std::string FileNameFor(const std::string& stillName, const std::string& extension);

  // Starts recording the artwork's time-lapse in the current mode; outDir empty: the
  // photo gallery and the share sheet. False when a recording is running.
  bool Export(HDWallpaperPtr wallpaper, std::string outDir = {});
  bool Busy() const { return busy; }

  // The outcome of the last recording and the number finished (inspection).
  Outcome last;
  int exportsDone = 0;
  // The first and last pictures of the last recording, top row first (inspection).
  engine::RgbFrame firstFrame;
  engine::RgbFrame lastFrame;

  static TimeLapse* FindOrCreate();

 protected:
  void OnDestroy() override;

 private:
  engine::Task Record(HDWallpaperPtr wallpaper, std::string outDir);
  bool busy = false;
  std::unique_ptr<PreviewCamera> camera;
  std::unique_ptr<ReplayStage> stage;
};
