// Screenshots are replaced through the storage module's atomic writer: a screenshot
// that cannot be written keeps the picture already there and leaves no temporary file.
#include <filesystem>

#include "engine/storage/atomic_file.h"
#include "tests/support/render_fixture.h"
#include "tests/support/temp_folder.h"

namespace render_test {
namespace {

using namespace engine;

TEST_F(RenderTest, ScreenshotThatCannotBeWrittenKeepsTheOldFile) {
  Camera* camera = MakeCamera(1, 1.0f);
  camera->SetTargetTexture(nullptr);
  harness->Step();
  TempFolder folder;
  std::string path = folder.File("shot.png");
  std::string temporary = path + std::string(AtomicFile::kTemporarySuffix);
  ASSERT_EQ(AtomicFile::Write(path, "old picture"), FileError::None);

  // The temporary name is taken by a folder: the new picture cannot be created.
  std::filesystem::create_directories(temporary + "/child");
  std::string error;
  LogCapture log;
  EXPECT_FALSE(render->SaveScreenshot(path, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(AtomicFile::Read(path).content, "old picture");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // the writer's one line
  std::filesystem::remove_all(temporary);

  // With the way clear the picture replaces the old file, and nothing is left beside it.
  EXPECT_TRUE(render->SaveScreenshot(path, error)) << error;
  EXPECT_NE(AtomicFile::Read(path).content, "old picture");
  EXPECT_FALSE(std::filesystem::exists(temporary));
}

}  // namespace
}  // namespace render_test
