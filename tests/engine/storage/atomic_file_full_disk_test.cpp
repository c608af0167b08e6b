// A write that runs out of space part-way (here: the process's file size limit, which
// fails write() with EFBIG as a full disk fails it with ENOSPC) must leave the target
// as it was and no temporary file beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::AtomicFile;
using engine::FileError;

// Caps the size of files this process writes while alive; a write past it fails with
// EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit capped = previous;
    capped.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous{};
  void (*previousHandler)(int) = SIG_DFL;
};

TEST(AtomicFile, WriteThatRunsOutOfSpaceLeavesTheTargetAsItWas) {
  struct Case {
    const char* name;
    const char* before;  // null: no file yet
  };
  for (const Case& c : {Case{"replacing a save", "old progress"}, Case{"a first save", nullptr}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    std::string path = folder.File("progress");
    if (c.before) {
      ASSERT_EQ(AtomicFile::Write(path, c.before), FileError::None);
    }
    engine::LogCapture log;
    {
      FileSizeLimit limit(64);
      EXPECT_EQ(AtomicFile::Write(path, std::string(4096, 'n')), FileError::WriteFailed);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_FALSE(std::filesystem::exists(path + std::string(AtomicFile::kTemporarySuffix)));
    if (c.before) {
      EXPECT_EQ(AtomicFile::Read(path).content, c.before);
    } else {
      EXPECT_FALSE(AtomicFile::Exists(path));
    }
    // With room again, the next save goes through.
    ASSERT_EQ(AtomicFile::Write(path, "new progress"), FileError::None);
    EXPECT_EQ(AtomicFile::Read(path).content, "new progress");
  }
}

}  // namespace
