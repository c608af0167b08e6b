/*
 * Checks the exported time-lapse against the replay that the player sees. One test covers how
 * steps are spread over frames, one exports a finished artwork and compares both ends of each
 * video with the replay's own textures, and one exports to a path where no folder can be made.
 * Exports run while the harness steps frames, so a test starts the recorder, steps until it is no
 * longer busy, and only then reads the outcome from its last result. The helpers bring textures
 * and decoded frames to one layout, so that a mean difference per channel can compare them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/automation/FinishingCommands.h"
#include "app/finishing/ResetScreen.h"
#include "app/finishing/TimeLapse.h"
#include "engine/media/video_frames.h"
#include "engine/ui/raw_image.h"
#include "tests/app/finishing/finishing_fixture.h"

namespace finishing_test {
namespace {

namespace fs = std::filesystem;

// A replay picture (256 x 256, bottom row first) as RGB rows top first.
engine::RgbFrame FromTexture(const engine::Texture2D& texture) {
  engine::RgbFrame frame{texture.Width(), texture.Height(), {}};
  auto pixels = texture.RawPixels();
  size_t row = static_cast<size_t>(frame.width) * 3;
  // Copies whole rows from the last to the first, which turns the bottom-first texture over. For
  // 256 x 256 the first row copied starts at byte 255 * 768 = 195840. This needs tightly packed
  // pixels of three bytes.
  for (int y = frame.height - 1; y >= 0; --y)
    frame.rgb.insert(frame.rgb.end(), pixels.begin() + y * row, pixels.begin() + (y + 1) * row);
  return frame;
}

// The mean difference per channel (0 to 255) of a 756 frame sampled at the small
// picture's pixel centres.
double Difference(const engine::RgbFrame& big, const engine::RgbFrame& small) {
  double sum = 0;
  for (int y = 0; y < small.height; ++y)
    for (int x = 0; x < small.width; ++x) {
      // The half moves the sample to the pixel's centre and keeps it inside the big frame: from
      // 256 to 756, x = 0 reads column 1 and x = 255 reads column 754.
      int bx = static_cast<int>((x + 0.5) * big.width / small.width);
      int by = static_cast<int>((y + 0.5) * big.height / small.height);
      for (int c = 0; c < 3; ++c)
        sum += std::abs(int(big.rgb[(by * big.width + bx) * 3 + c]) - int(small.rgb[(y * small.width + x) * 3 + c]));
    }
  return sum / (small.width * small.height * 3.0);
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::string text = engine::AtomicFile::Read(path).content;
  return {text.begin(), text.end()};
}

class TimeLapseTest : public FinishingTest {};

TEST_F(TimeLapseTest, StepsFillFourSecondsWhateverTheirNumber) {
  // Zero steps must still give a full list of frames, so that an untouched artwork has a valid
  // step part.
  for (size_t steps : {0u, 3u, 100u, 2000u}) {
    SCOPED_TRACE(steps);
    std::vector<size_t> shown = TimeLapse::StepsShownPerFrame(steps);
    ASSERT_EQ(shown.size(), static_cast<size_t>(TimeLapse::kStepFrames));
    EXPECT_EQ(shown.back(), steps);
    // The count may stand still but never drop, or a filled shape would become blank again in the
    // video.
    for (size_t k = 1; k < shown.size(); ++k) EXPECT_GE(shown[k], shown[k - 1]);
  }
  EXPECT_EQ(TimeLapse::StepsShownPerFrame(3)[0], 1u);  // few steps: each held a while
  EXPECT_EQ(TimeLapse::StepsShownPerFrame(2000)[0], 20u);  // many: grouped
  EXPECT_EQ(TimeLapse::FileNameFor("2027_01_03_05_41_00.png", ".mp4"), "2027_01_03_05_41_00.mp4");
}

TEST_F(TimeLapseTest, FirstAndLastFramesAreTheReplaysFirstAndLastPictures) {
  StoreArtwork("boxes.svg", ArtworkSvg(kThreeColourBoxes));
  PlayerArtworkData record;
  // Three entries, one for each replay step expected below.
  record.coloredShapes = {2, 0, 1};
  record.isCompleted = true;
  StoreProgress("boxes.svg", record, false);

  // The replay in the actions screen: its first picture (line art) and its last.
  ResetScreen* screen = nullptr;
  ASSERT_EQ(FinishingCommands::OpenActions("boxes.svg", &screen), "");
  std::shared_ptr<engine::Texture2D> first, last;
  // Waiting for the first picture as well keeps the loop from ending before the replay has begun.
  // The limit of 200 frames turns a replay that never ends into a failure instead of a hang.
  for (int frame = 0; frame < 200 && (!first || screen->IsReplaying()); ++frame) {
    harness->Step();
    auto shown = std::dynamic_pointer_cast<engine::Texture2D>(screen->rawImage->GetTexture());
    // The first picture is caught only while one render has been shown; later renders already hold
    // filled shapes. The shared pointer keeps that texture alive after the screen moves on to
    // another.
    if (!first && screen->PreviewRendersShown() == 1) first = shown;
    last = shown;
  }
  ASSERT_TRUE(first && last);
  ASSERT_EQ(screen->ReplayStepsShown(), 3);
  engine::RgbFrame replayFirst = FromTexture(*first), replayLast = FromTexture(*last);

  std::string out = (root / "out").string();
  TimeLapse* recorder = TimeLapse::FindOrCreate();
  ASSERT_TRUE(recorder->Export(Record("boxes.svg"), out));
  // Export only starts the work, so the harness must keep stepping until the recorder is done,
  // within 600 frames.
  for (int frame = 0; frame < 600 && recorder->Busy(); ++frame) harness->Step();
  ASSERT_TRUE(recorder->last.ok) << recorder->last.message;
  EXPECT_EQ(recorder->last.codec, "libx264");
  EXPECT_EQ(fs::path(recorder->last.mp4Path).parent_path(), out);
  EXPECT_EQ(fs::path(recorder->last.mp4Path).extension(), ".mp4");
  EXPECT_EQ(fs::path(recorder->last.mp4Path).stem(), fs::path(recorder->last.webpPath).stem());

  std::string detail;
  auto mp4 = engine::VideoFrames::ReadMp4(Bytes(recorder->last.mp4Path), &detail);
  auto webp = engine::VideoFrames::ReadWebp(Bytes(recorder->last.webpPath), &detail);
  ASSERT_TRUE(mp4 && webp) << detail;
  EXPECT_EQ(mp4->codec, "h264");
  const int expectedFrames = TimeLapse::kLineArtFrames + TimeLapse::kStepFrames + TimeLapse::kHoldFrames;
  ASSERT_EQ(mp4->frames.size(), static_cast<size_t>(expectedFrames));
  // WebP frames carry their own durations, so a held picture need not be repeated and the count is
  // not tied to the MP4's.
  ASSERT_GE(webp->frames.size(), 2u);
  // The finished picture stays a second (its last step's frame and the hold).
  EXPECT_GE(webp->durationsMs.back(), TimeLapse::kHoldFrames * 1000 / TimeLapse::kFps);
  for (const auto* video : {&*mp4, &*webp}) {
    SCOPED_TRACE(video->codec);
    const engine::RgbFrame& front = video->frames.front();
    const engine::RgbFrame& back = video->frames.back();
    ASSERT_EQ(front.width, TimeLapse::kSize);
    ASSERT_EQ(front.height, TimeLapse::kSize);
    // Each end is close to the replay's picture at that end and far from the other one.
    double frontToFirst = Difference(front, replayFirst), frontToLast = Difference(front, replayLast);
    double backToFirst = Difference(back, replayFirst), backToLast = Difference(back, replayLast);
    EXPECT_LT(frontToFirst, 6.0);
    EXPECT_LT(backToLast, 6.0);
    // The bound grows with the error at the matching end: a difference of 5 there asks for more
    // than 30 here. Even a perfect match asks for more than 10, so a video that shows one picture
    // throughout fails.
    EXPECT_GT(frontToLast, 4 * frontToFirst + 10);
    EXPECT_GT(backToFirst, 4 * backToLast + 10);
  }
}

TEST_F(TimeLapseTest, AFolderThatCannotBeWrittenLeavesNoFile) {
  StoreArtwork("boxes.svg", ArtworkSvg(kThreeColourBoxes));
  PlayerArtworkData record;
  record.coloredShapes = {0};
  StoreProgress("boxes.svg", record, false);
  // A file stands where the folder would be made: nothing can be written there.
  fs::path blocked = root / "blocked";
  ASSERT_EQ(engine::AtomicFile::Write(blocked.string(), "a file"), engine::FileError::None);
  TimeLapse* recorder = TimeLapse::FindOrCreate();
  // Made before the export starts, so that the error logged during it is captured.
  engine::LogCapture log;
  // The export is accepted even here; the failure shows only in the last result, once the recorder
  // has stopped.
  ASSERT_TRUE(recorder->Export(Record("boxes.svg"), (blocked / "out").string()));
  for (int frame = 0; frame < 600 && recorder->Busy(); ++frame) harness->Step();
  EXPECT_FALSE(recorder->last.ok);
  EXPECT_NE(recorder->last.message.find("full or read-only"), std::string::npos) << recorder->last.message;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[TimeLapse]"));
  EXPECT_TRUE(fs::is_regular_file(blocked));
}

}  // namespace
}  // namespace finishing_test
