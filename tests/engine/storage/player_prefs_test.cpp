#include "engine/storage/player_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

#include "tests/support/temp_folder.h"

namespace {

using engine::PlayerPrefs;

// The folder is a member, so it exists before SetUp opens the store and is destroyed only after
// TearDown has closed it.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::Open(folder.Path()); }
  void TearDown() override { PlayerPrefs::Close(); }
  TempFolder folder;
};

TEST_F(PlayerPrefsTest, StoresIntegersAndStringsByKey) {
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("count", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetString("name", "none"), "none");
  PlayerPrefs::SetInt("count", -12);
  PlayerPrefs::SetString("name", "Mona ✓");
  // A stored empty string is not a missing one: HasKey finds it and the fallback is not used.
  PlayerPrefs::SetString("empty", "");
  EXPECT_EQ(PlayerPrefs::GetInt("count", 7), -12);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Mona ✓");
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("empty", "fallback"), "");
  // A later value replaces an earlier one, also of the other kind.
  PlayerPrefs::SetInt("count", 3);
  PlayerPrefs::SetString("name", std::string(100000, 'j'));
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("name").size(), 100000u);
  PlayerPrefs::SetString("count", "text");
  // A key holds one value of one kind. Once "count" is text, GetInt returns the caller's default
  // and does not convert.
  EXPECT_EQ(PlayerPrefs::GetInt("count", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetString("count"), "text");
  PlayerPrefs::SetInt("name", 1);
  EXPECT_EQ(PlayerPrefs::GetString("name", "x"), "x");
}

TEST_F(PlayerPrefsTest, KeysAreDataNotSql) {
  // Pasted into a statement, the quote would end the literal and the rest would empty the table.
  // The later check of "other" shows that it did not.
  const std::string hostile = "k'); DELETE FROM prefs; --";
  PlayerPrefs::SetInt("other", 1);
  PlayerPrefs::SetString(hostile, "v");
  EXPECT_EQ(PlayerPrefs::GetString(hostile), "v");
  // The length 7 keeps the embedded NUL and what follows. HasKey("nul") must then be false, or the
  // key was cut at the NUL.
  PlayerPrefs::SetString(std::string("nul\0key", 7), "nul");
  EXPECT_EQ(PlayerPrefs::GetString(std::string("nul\0key", 7)), "nul");
  EXPECT_FALSE(PlayerPrefs::HasKey("nul"));
  EXPECT_EQ(PlayerPrefs::GetInt("other"), 1);
  PlayerPrefs::SetInt("", 4);
  EXPECT_EQ(PlayerPrefs::GetInt(""), 4);
}

TEST_F(PlayerPrefsTest, DeletesKeysAndAll) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "2");
  PlayerPrefs::DeleteKey("a");
  // Deleting a key that was never set must pass quietly.
  PlayerPrefs::DeleteKey("never");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, ValuesSurviveAReopen) {
  PlayerPrefs::SetInt("SessionCount", 41);
  PlayerPrefs::SetString("PlayerData", R"({"sessionCount":41})");
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  EXPECT_TRUE(std::filesystem::exists(folder.File("preferences.sqlite3")));
  PlayerPrefs::Open(folder.Path());
  EXPECT_EQ(PlayerPrefs::GetInt("SessionCount"), 41);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerData"), R"({"sessionCount":41})");
}

// A value whose set has returned must be there after the process is killed outright.
TEST_F(PlayerPrefsTest, ValuesSurviveKillNine) {
  PlayerPrefs::Close();  // a connection must not cross fork
  // The child writes one byte here once both sets have returned, so the parent does not kill it
  // too early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    PlayerPrefs::Open(folder.Path());
    PlayerPrefs::SetInt("killed", 99);
    PlayerPrefs::SetString("text", "kept");
    char done = 1;
    // _exit ends the child without running destructors or the rest of the test program in the
    // forked copy.
    if (write(ready[1], &done, 1) != 1) _exit(2);
    // Neither Save nor Close has been called, so the values must already have been handed over
    // when the set calls returned. The loop is there because pause comes back after a handled
    // signal.
    for (;;) pause();  // killed here, with the database still open
  }
  // With its own write end closed, the parent's read returns 0 if the child dies early instead of
  // blocking forever.
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, so its database connection no longer exists when the
  // parent opens the file. The next check rules out an ordinary exit such as _exit(2).
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  PlayerPrefs::Open(folder.Path());
  EXPECT_EQ(PlayerPrefs::GetInt("killed"), 99);
  EXPECT_EQ(PlayerPrefs::GetString("text"), "kept");
}

TEST(PlayerPrefsOpen, UnusableFolderFallsBackToThisRunOnly) {
  TempFolder folder;
  std::string blocker = folder.File("file");
  std::FILE* file = std::fopen(blocker.c_str(), "w");
  ASSERT_TRUE(file);
  std::fclose(file);
  // No database can be created under a plain file, yet set and get must still work until Close.
  PlayerPrefs::Open(blocker);  // a file, not a folder
  PlayerPrefs::SetInt("k", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
  PlayerPrefs::Close();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Damaged stores heal with one line: a file that is not a database is kept aside and a
// fresh store takes its place (and is not reported again); a write-ahead log of garbage
// loses its values, which is said, and is kept aside.
TEST(PlayerPrefsOpen, DamagedFilesAreSetAsideWithOneLine) {
  struct Case {
    const char* name;
    const char* file;     // what is damaged
    const char* kept;     // where it is kept
    engine::LogLevel level;
    const char* words;    // in the one line
  };
  const Case cases[] = {
      {"garbage database", "preferences.sqlite3", "preferences.sqlite3.bad", engine::LogLevel::Error,
       "is not a preference database"},
      {"garbage write-ahead log", "preferences.sqlite3-wal", "preferences.sqlite3-wal.bad", engine::LogLevel::Warning,
       "write-ahead log"},
  };
  const std::string garbage = "not a database, not a log: " + std::string(100, '\x5A');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    TempFolder copy;
    // Values committed into the log of an open store (as a killed run leaves them); the
    // damaged file takes the place of its copy.
    PlayerPrefs::Open(folder.Path());
    PlayerPrefs::SetInt("SessionCount", 12);
    for (const char* file : {"preferences.sqlite3", "preferences.sqlite3-wal"})
      if (std::string(file) == c.file) std::ofstream(copy.File(file), std::ios::binary) << garbage;
      else std::filesystem::copy_file(folder.File(file), copy.File(file));
    PlayerPrefs::Close();
    if (std::string(c.file) == "preferences.sqlite3") std::filesystem::remove(copy.File("preferences.sqlite3-wal"));

    engine::LogCapture log;
    PlayerPrefs::Open(copy.Path());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.level, c.words));
    EXPECT_FALSE(log.Contains("will not be kept"));
    EXPECT_EQ(ReadFile(copy.File(c.kept)), garbage);
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCount", 1), 1);  // lost, and said so
    PlayerPrefs::SetInt("SessionCount", 2);
    PlayerPrefs::Close();

    log.Clear();
    PlayerPrefs::Open(copy.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCount"), 2);
    EXPECT_TRUE(log.Lines().empty()) << "reported again at the next start";
    PlayerPrefs::Close();
  }
}

// A run that ends normally leaves every value in the main file: the log is checkpointed
// and emptied, so no damage to it can lose them.
TEST(PlayerPrefsOpen, ACleanExitCheckpointsTheLog) {
  TempFolder folder;
  PlayerPrefs::Close();  // a connection must not cross fork
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PlayerPrefs::Open(folder.Path());
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(300, 'v'));
    std::exit(0);  // ends as the game does, without closing the store itself
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  std::error_code error;
  uintmax_t wal = std::filesystem::file_size(folder.File("preferences.sqlite3-wal"), error);
  EXPECT_TRUE(error || wal == 0) << wal << " bytes left in the log";
  EXPECT_GT(std::filesystem::file_size(folder.File("preferences.sqlite3")), 60000u);
  PlayerPrefs::Open(folder.Path());
  EXPECT_EQ(PlayerPrefs::GetString("key199").size(), 300u);
  PlayerPrefs::Close();
}

}  // namespace
