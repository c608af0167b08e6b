/*
 * Records the replay of a picture's colouring off screen and saves it as a video and an animated
 * WebP. Export admits one recording at a time and starts Record, a task spread over many engine
 * frames. Record builds a stage, draws each distinct picture once and tells both encoders how long
 * it lasts, then stores the two files as a pair: if either fails, the export fails. The stage
 * belongs to one recording, while the camera is kept for the next. The result is left in last, and
 * exportsDone counts failures as well as successes.
 */
#include "app/finishing/TimeLapse.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/common/GalleryMode.h"
#include "app/common/Translate.h"
#include "app/finishing/ReplayStage.h"
#include "app/finishing/WaterMark.h"
#include "app/gallery/GalleryManager.h"
#include "app/previews/PreviewCamera.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/string_format.h"
#include "engine/device/device.h"
#include "engine/media/mp4_encoder.h"
#include "engine/media/webp_animation.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"

namespace {

// The time-lapse's stage: apart from the previews' (x = 10), the replay's (10, 20) and
// the share stage (x = 30), so its camera frames only its own picture.
constexpr engine::Vector3 kStagePosition{50, 0, 0};
// 1000 / 25 gives exactly 40 ms. A frame rate that does not divide 1000 would be rounded down here
// and make the WebP run shorter than the video.
constexpr int kFrameMs = 1000 / TimeLapse::kFps;
constexpr int kFrameLimit = 60 * 30;  // engine frames a step may wait for its picture

using Clock = std::chrono::steady_clock;

// The camera's picture as RGB rows top first (textures keep the bottom row first).
engine::RgbFrame TopDown(const engine::Texture2D& texture) {
  // Assumes three bytes per pixel and no padding between rows. At a height of 756, output row 0 is
  // copied from texture row 755.
  engine::RgbFrame frame{texture.Width(), texture.Height(), {}};
  std::span<const uint8_t> pixels = texture.RawPixels();
  size_t row = static_cast<size_t>(frame.width) * 3;
  frame.rgb.resize(row * static_cast<size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y)
    std::copy_n(pixels.data() + static_cast<size_t>(frame.height - 1 - y) * row, row, frame.rgb.data() + y * row);
  return frame;
}

// Writes bytes into folder under name, or under name_2, name_3, ... when it is taken;
// the path written, or "" (the atomic writer logged why and left nothing behind).
std::string SaveInto(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  // A taken "a.mp4" leads to "a_2.mp4", then "a_3.mp4", up to 999. The first free name is the only
  // one written to: a failed write returns "" instead of trying the next.
  std::filesystem::path base(name);
  for (int variant = 1; variant < 1000; ++variant) {
    std::string candidate = variant == 1 ? name
                                         : base.stem().string() + "_" + std::to_string(variant) + base.extension().string();
    std::string path = folder + "/" + candidate;
    if (engine::AtomicFile::Exists(path)) continue;
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return engine::AtomicFile::Write(path, view) == engine::FileError::None ? path : std::string();
  }
  return {};
}

}  // namespace

// Rounds (k + 1) * steps / 100 up, so the last frame always shows every step. 250 steps give 3, 5,
// 8 and so on up to 250; 40 steps give 1, 1, 2, 2, 2, 3, repeating counts to hold a picture. With
// no steps all 100 entries are 0.
std::vector<size_t> TimeLapse::StepsShownPerFrame(size_t steps) {
  std::vector<size_t> shown(kStepFrames);
  for (size_t k = 0; k < shown.size(); ++k) shown[k] = ((k + 1) * steps + kStepFrames - 1) / kStepFrames;
  return shown;
}

// Only the last dot counts; a name without one just gets the extension appended.
std::string TimeLapse::FileNameFor(const std::string& stillName, const std::string& extension) {
  size_t dot = stillName.rfind('.');
  return (dot == std::string::npos ? stillName : stillName.substr(0, dot)) + extension;
}

// The busy flag lives in the component, so sharing one component is what keeps recordings from
// overlapping.
TimeLapse* TimeLapse::FindOrCreate() {
  if (engine::Engine* engine = engine::Engine::InstanceOrNull())
    if (TimeLapse* found = engine->Scenes().FindObjectOfType<TimeLapse>()) return found;
  return engine::GameObject::Create("TimeLapse")->AddComponent<TimeLapse>();
}

void TimeLapse::OnDestroy() {
  if (stage) stage->Destroy();
  stage.reset();
  camera.reset();
}

// True means started, not saved. The flag is set before the task starts so that a second call is
// refused from then on; a null wallpaper is refused too.
bool TimeLapse::Export(HDWallpaperPtr wallpaper, std::string outDir) {
  if (busy || !wallpaper) return false;
  busy = true;
  StartTask(Record(std::move(wallpaper), std::move(outDir)), "Record");
  return true;
}

engine::Task TimeLapse::Record(HDWallpaperPtr wallpaper, std::string outDir) {
  // Its destructor runs on every way out of the task, so the early exits below need no cleanup of
  // their own. The camera is left alone on purpose of reuse.
  struct Done {
    TimeLapse* owner;
    ~Done() {
      owner->busy = false;
      if (owner->stage) owner->stage->Destroy();
      owner->stage.reset();
    }
  } done{this};
  Outcome outcome;
  auto finish = [&](bool ok, std::string message, std::string shown = std::string()) {
    outcome.ok = ok;
    outcome.message = std::move(message);
    if (ok) engine::Log::Info("[TimeLapse] " + outcome.message);
    else engine::Log::Error("[TimeLapse] " + outcome.message);
    last = outcome;
    ++exportsDone;
    // The player who pressed the button hears how it went.
    if (outDir.empty())
      UIScreenManager::ShowToast(ok ? Tr("Time-lapse saved to your photo gallery") : shown.empty() ? outcome.message : shown);
  };
  // A failure: the log and the outcome keep the English line, the player's toast is in their language.
  auto fail = [&](const char* pattern, const auto&... args) {
    // The same pattern is the log line's format and the key for the translation, so translations
    // must keep its placeholders.
    finish(false, engine::Format(pattern, args...), engine::Format(Tr(pattern), args...));
  };
  const std::string filename = wallpaper->filename();
  // Read once at the start, so the stage is built for the mode in which the export was requested.
  bool freestyle = GalleryManager::Instance()->CurrentState() == eState::Freestyle;
  stage = std::make_unique<ReplayStage>();
  if (!stage->Build(filename, freestyle, kStagePosition, "TimeLapse")) {
    fail(TrNoop("No time-lapse of {0}: its stored SVG file does not read"), filename);
    co_return;
  }
  stage->LoadProgress(wallpaper);  // none: only the line art
  if (!camera || !camera->Alive()) camera = std::make_unique<PreviewCamera>(nullptr, kSize);
  camera->Frame(stage->Stage()->Position(), stage->ViewBox());

  engine::Mp4Encoder video;
  engine::WebpAnimation animation;
  if (!video.Begin(kSize, kSize, kFps) || !animation.Begin(kSize, kSize)) {
    fail(TrNoop("No time-lapse: {0}"), video.Error() + animation.Error());
    co_return;
  }
  outcome.codec = video.Codec();
  double encodeSeconds = 0;
  engine::RgbFrame current;
  int pendingFrames = 0;  // frames of `current` not yet handed to the WebP encoder
  bool encodeOk = true;
  auto timed = [&](auto&& work) {
    Clock::time_point start = Clock::now();
    work();
    encodeSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  };
  // Shows `current` for `count` more frames.
  auto emit = [&](int count) {
    timed([&] {
      // AddFrame stands left of && so that it is called even after a failure, while encodeOk stays
      // false once it has been false. The video receives the picture count times; the WebP gets it
      // once, with a duration: 12 line art frames become one picture of 480 ms.
      for (int i = 0; i < count; ++i) encodeOk = video.AddFrame(current) && encodeOk;
    });
    pendingFrames += count;
  };
  // Draws the stage as it is now into `current` (after handing the one before it to WebP).
  bool drawn = false;
  // Reports through drawn, since the task returns no value. It captures locals by reference, so it
  // must be awaited inside Record.
  auto capture = [&]() -> engine::Task {
    drawn = false;
    camera->SetActive(true);
    co_await engine::EndOfFrame();
    std::shared_ptr<engine::Texture2D> texture = camera->ReadBack(kSize);
    camera->SetActive(false);
    if (!texture) co_return;
    // The old picture goes to the WebP before current is overwritten, because its duration is
    // known only now that a successor exists.
    if (pendingFrames > 0) timed([&] { encodeOk = animation.AddFrame(current, pendingFrames * kFrameMs) && encodeOk; });
    pendingFrames = 0;
    current = TopDown(*texture);
    ++outcome.framesRendered;
    drawn = true;
  };

  co_await capture();
  if (!drawn) {
    fail(TrNoop("No time-lapse of {0}: the picture could not be read back (no renderer)"), filename);
    co_return;
  }
  firstFrame = current;
  emit(kLineArtFrames);
  size_t applied = 0;
  for (size_t shown : StepsShownPerFrame(stage->StepCount())) {
    // An unchanged count needs no drawing; emit just prolongs the current picture. 40 steps cost
    // 41 drawings including the line art, 250 steps cost 101. Either way the video has 12 + 100 +
    // 25 = 137 frames.
    if (shown > applied) {
      while (applied < shown) stage->ApplyStep(applied++);
      // A whole group of steps shares one rebuild and one drawing.
      stage->Rebuild();
      co_await capture();
      if (!drawn) {
        fail(TrNoop("No time-lapse of {0}: a step could not be read back"), filename);
        co_return;
      }
    }
    emit(1);
  }
  emit(kHoldFrames);
  lastFrame = current;
  // No later capture will hand over the last picture, so it is done here.
  timed([&] { encodeOk = animation.AddFrame(current, pendingFrames * kFrameMs) && encodeOk; });
  std::optional<std::vector<uint8_t>> mp4, webp;
  timed([&] {
    mp4 = video.Finish();
    webp = animation.Finish();
  });
  outcome.encodeSeconds = encodeSeconds;
  if (!encodeOk || !mp4 || !webp) {
    fail(TrNoop("No time-lapse of {0}: {1}"), filename, video.Error().empty() ? animation.Error() : video.Error());
    co_return;
  }
  outcome.mp4Bytes = mp4->size();
  outcome.webpBytes = webp->size();

  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // Taken once, so both files are named after the same second.
  std::string still = WaterMark::GalleryFileName(local);
  if (!outDir.empty()) {
    // The error_code form does not throw; whether the export worked is judged by the paths
    // written.
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    outcome.mp4Path = SaveInto(outDir, FileNameFor(still, ".mp4"), *mp4);
    outcome.webpPath = outcome.mp4Path.empty() ? std::string() : SaveInto(outDir, FileNameFor(still, ".webp"), *webp);
  } else {
    std::string album = engine::Device::ProductName();
    // Saving runs as a job polled once per frame, so the engine keeps running meanwhile.
    auto mp4Job = engine::Device::Sharing().SaveToPhotoGallery(*mp4, album, FileNameFor(still, ".mp4"));
    while (!mp4Job->Done()) co_await engine::NextFrame();
    if (mp4Job->Success()) {
      outcome.mp4Path = mp4Job->Path();
      auto webpJob = engine::Device::Sharing().SaveToPhotoGallery(*webp, album, FileNameFor(still, ".webp"));
      while (!webpJob->Done()) co_await engine::NextFrame();
      if (webpJob->Success()) outcome.webpPath = webpJob->Path();
    }
  }
  // The WebP is attempted only after the MP4 has been saved, so the MP4 is the only file that can
  // be left alone.
  if (outcome.mp4Path.empty() || outcome.webpPath.empty()) {
    // One of the two made it: take it away again, so a failed export leaves nothing.
    if (!outcome.mp4Path.empty()) engine::AtomicFile::Remove(outcome.mp4Path);
    outcome.mp4Path.clear();
    outcome.webpPath.clear();
    fail(TrNoop("The time-lapse of {0} could not be saved: the pictures folder is full or read-only (nothing was left there)"),
         filename);
    co_return;
  }
  finish(true, "Time-lapse saved: " + outcome.mp4Path + " and " + outcome.webpPath + " (" +
                   std::to_string(outcome.mp4Bytes / 1024) + " KB video, " + outcome.codec + ")");
  if (outDir.empty()) engine::Device::Sharing().ShareFile(outcome.mp4Path, "");
}
