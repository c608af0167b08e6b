// Small values by key (integers and strings), kept in an embedded SQLite database in
// the app's config folder. Every write is committed before the call returns, so a value
// whose Set* has returned survives a crash of the process. Main thread only. A file that
// is not a database is kept aside as NAME.bad and a fresh store started; closing (at the
// latest when the process ends) checkpoints the write-ahead log into the main file.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int value);
  // The stored integer, or fallback when the key is absent or holds a string.
  static int GetInt(std::string_view key, int fallback = 0);
  static void SetString(std::string_view key, std::string_view value);
  // The stored string, or fallback when the key is absent or holds an integer.
  static std::string GetString(std::string_view key, std::string_view fallback = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // No-op: every write commits on its own.
  static void Save();
  // Opens (creating when needed) folder/"preferences.sqlite3". Without a call, the first use
  // opens Application::ConfigPath()/"preferences.sqlite3". Opening another folder closes the
  // current one first. A damaged write-ahead log is reported (its values are lost) and
  // kept aside as NAME-wal.bad.
  static void Open(const std::string& folder);
  // Checkpoints the log into the main file and closes; the next use opens again.
  static void Close();
};

}  // namespace engine
