/*
 * Checks a process-wide store of integers and strings, kept in an SQLite file inside the folder
 * given to Open. The calls are static and share one open store, so each test opens it first and
 * closes it at the end. Besides plain reads and writes, the tests cover odd keys, reopening, a
 * killed process and a folder that cannot be used.
 */
#include "engine/storage/player_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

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

}  // namespace
