/*
 * Checks whole-file reads and writes in which new content first goes to a ".tmp" neighbour and is
 * then renamed over the target. Each test works in its own temporary folder and checks both the
 * returned error code and what is left on disk. The failure cases block one step at a time, first
 * creating the temporary file and then renaming it, to show which error each step gives.
 */
#include "engine/storage/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::AtomicFile;
using engine::FileError;

TEST(AtomicFile, WritesReadsAndReplacesWholeFiles) {
  TempFolder folder;
  std::string path = folder.File("a.bin");
  // The explicit length 4 keeps the bytes after the embedded NUL; without it the string would end
  // after "x".
  std::string binary("x\0y\xff", 4);
  ASSERT_EQ(AtomicFile::Write(path, binary), FileError::None);
  EXPECT_EQ(AtomicFile::Read(path).content, binary);
  ASSERT_EQ(AtomicFile::Write(path, "shorter"), FileError::None);
  EXPECT_EQ(AtomicFile::Read(path).content, "shorter");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  // Empty content is a valid file: reading it succeeds, so callers must tell it from a missing
  // file by the error and not by the text.
  ASSERT_EQ(AtomicFile::Write(path, ""), FileError::None);
  engine::FileReadResult empty = AtomicFile::Read(path);
  EXPECT_TRUE(empty.Ok());
  EXPECT_EQ(empty.content, "");
}

TEST(AtomicFile, ReadReportsMissingFoldersAndLimits) {
  TempFolder folder;
  EXPECT_EQ(AtomicFile::Read(folder.File("none")).error, FileError::NotFound);
  // A missing parent folder also counts as NotFound, while a folder given as the file exists but
  // cannot be read.
  EXPECT_EQ(AtomicFile::Read(folder.File("none/inside")).error, FileError::NotFound);
  EXPECT_EQ(AtomicFile::Read(folder.Path()).error, FileError::ReadFailed);
  ASSERT_EQ(AtomicFile::Write(folder.File("big"), std::string(100, 'b')), FileError::None);
  // The limit is in bytes: a 100-byte file is over a limit of 99, and is refused rather than cut
  // short.
  EXPECT_EQ(AtomicFile::Read(folder.File("big"), 99).error, FileError::TooLarge);
}

// A save that cannot finish must leave the previous file exactly as it was.
TEST(AtomicFile, FailedWriteKeepsThePreviousFile) {
  TempFolder folder;
  std::string path = folder.File("progress");
  ASSERT_EQ(AtomicFile::Write(path, "old"), FileError::None);

  // The temporary name is taken by a folder: the new file cannot be created.
  std::filesystem::create_directory(path + ".tmp");
  // Capturing starts just before the failing write, so the count of 1 belongs to that write alone.
  engine::LogCapture log;
  EXPECT_EQ(AtomicFile::Write(path, "new"), FileError::OpenFailed);
  EXPECT_EQ(AtomicFile::Read(path).content, "old");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  std::filesystem::remove(path + ".tmp");

  // The target is a non-empty folder: the rename fails and the temporary file goes.
  std::string blocked = folder.File("blocked");
  std::filesystem::create_directories(blocked + "/child");
  // Here the temporary file can be created, but a file cannot be renamed over a folder, so Write
  // has to clean up after itself.
  EXPECT_EQ(AtomicFile::Write(blocked, "new"), FileError::RenameFailed);
  EXPECT_FALSE(std::filesystem::exists(blocked + ".tmp"));

  // Write does not create missing parent folders.
  EXPECT_EQ(AtomicFile::Write(folder.File("no/such/folder"), "x"), FileError::OpenFailed);
}

TEST(AtomicFile, ExistsAndRemove) {
  TempFolder folder;
  std::string path = folder.File("f");
  EXPECT_FALSE(AtomicFile::Exists(path));
  // Remove returns true only when there was a file to remove.
  EXPECT_FALSE(AtomicFile::Remove(path));
  ASSERT_EQ(AtomicFile::Write(path, "1"), FileError::None);
  EXPECT_TRUE(AtomicFile::Exists(path));
  EXPECT_TRUE(AtomicFile::Remove(path));
  EXPECT_FALSE(AtomicFile::Exists(path));
}

}  // namespace
