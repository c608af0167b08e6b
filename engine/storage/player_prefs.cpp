#include "engine/storage/player_prefs.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr const char* kFileName = "preferences.sqlite3";

// One connection with its prepared statements, opened once and kept for the run; closed
// (and so checkpointed into the main file) at the latest when the process ends.
struct Store;
void CloseStore(Store& store);

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  std::string path;
  ~Store();
};

Store& Current() {
  static Store store;
  return store;
}

// The message belongs to the connection's latest failed call, so log before making another SQLite
// call on it.
void LogSqlError(const std::string& what, sqlite3* db) {
  Log::Error("[PlayerPrefs] " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void CloseStore(Store& store) {
  for (sqlite3_stmt* statement : {store.upsert, store.select, store.remove, store.removeAll}) {
    sqlite3_finalize(statement);
  }
  store.upsert = store.select = store.remove = store.removeAll = nullptr;
  if (store.db) {
    // Everything into the main file and the log emptied: a clean exit leaves one file
    // that holds every value, not a log that a damaged copy would lose them with.
    sqlite3_wal_checkpoint_v2(store.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(store.db);
  }
  store.db = nullptr;
  store.path.clear();
}

Store::~Store() { CloseStore(*this); }

// Why the last open failed: the SQLite result code and its text. A database that is not
// one (or is damaged) is set aside instead of being reported on every start.
struct OpenFailure {
  int code = SQLITE_OK;
  std::string message;
};

bool Exec(sqlite3* db, const char* sql, OpenFailure* quiet = nullptr) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  std::string text = message ? message : "unknown error";
  if (quiet) *quiet = {sqlite3_extended_errcode(db) & 0xFF, text};
  else Log::Error(std::string("[PlayerPrefs] ") + sql + ": " + text);
  sqlite3_free(message);
  return false;
}

bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** statement) {
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK) {
    return true;
  }
  LogSqlError(std::string("Cannot prepare \"") + sql + "\"", db);
  return false;
}

bool IsNotADatabase(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

// Opens path; a file that turns out not to be a database (or a damaged one) fills
// notADatabase and logs nothing, so the caller can set it aside; other failures log.
bool OpenAt(Store& store, const std::string& path, OpenFailure* notADatabase = nullptr) {
  if (sqlite3_open_v2(path.c_str(), &store.db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    LogSqlError("Cannot open " + path, store.db);
    CloseStore(store);
    return false;
  }
  if (notADatabase) {
    // The first read of the file tells a database from anything else.
    OpenFailure failure;
    if (!Exec(store.db, "PRAGMA schema_version", &failure)) {
      if (IsNotADatabase(failure.code)) *notADatabase = failure;
      else Log::Error("[PlayerPrefs] Cannot read " + path + ": " + failure.message);
      CloseStore(store);
      return false;
    }
  }
  sqlite3_busy_timeout(store.db, 2000);
  // WAL with synchronous=NORMAL: a commit is in the file (and so survives the process being
  // killed) before the write returns; a power cut may lose the last commits but never
  // damages the database.
  bool ok = Exec(store.db, "PRAGMA journal_mode=WAL") && Exec(store.db, "PRAGMA synchronous=NORMAL") &&
            Exec(store.db,
                 "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)") &&
            Prepare(store.db,
                    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                    &store.upsert) &&
            Prepare(store.db, "SELECT value FROM prefs WHERE key = ?1", &store.select) &&
            Prepare(store.db, "DELETE FROM prefs WHERE key = ?1", &store.remove) &&
            Prepare(store.db, "DELETE FROM prefs", &store.removeAll);
  if (!ok) {
    CloseStore(store);
    return false;
  }
  store.path = path;
  return true;
}

// Moves from aside to from + ".bad" (replacing an older one); the name kept, or empty.
std::string SetAside(const std::string& from) {
  std::string to = from + ".bad";
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return error ? std::string() : to;
}

// Whether the write-ahead log beside path holds something that is not one: SQLite would
// drop it without a word, and every value committed since the last checkpoint with it.
// A log is valid when its 32-byte header has the magic number, format 3007000 and a
// matching checksum (over big- or little-endian words, as the magic number says).
bool WalIsDamaged(const std::string& walPath) {
  std::error_code error;
  uintmax_t size = std::filesystem::file_size(walPath, error);
  if (error || size == 0) return false;
  std::FILE* file = std::fopen(walPath.c_str(), "rb");
  if (!file) return false;
  unsigned char header[32] = {};
  size_t read = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  if (read < sizeof header) return true;
  auto bigEndian = [&](int at) {
    return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
           uint32_t{header[at + 3]};
  };
  auto littleEndian = [&](int at) {
    return (uint32_t{header[at + 3]} << 24) | (uint32_t{header[at + 2]} << 16) | (uint32_t{header[at + 1]} << 8) |
           uint32_t{header[at]};
  };
  uint32_t magic = bigEndian(0);
  if ((magic & 0xFFFFFFFEu) != 0x377F0682u || bigEndian(4) != 3007000u) return true;
  bool wordsBigEndian = (magic & 1u) != 0;
  uint32_t s0 = 0, s1 = 0;
  for (int at = 0; at < 24; at += 8) {
    s0 += (wordsBigEndian ? bigEndian(at) : littleEndian(at)) + s1;
    s1 += (wordsBigEndian ? bigEndian(at + 4) : littleEndian(at + 4)) + s0;
  }
  return s0 != bigEndian(24) || s1 != bigEndian(28);
}

void OpenFolder(Store& store, const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string path = folder + "/" + kFileName;
  std::string wal = path + "-wal";
  if (WalIsDamaged(wal)) {
    std::string kept = SetAside(wal);
    Log::Warning("[PlayerPrefs] The write-ahead log of " + path +
                 " is damaged; the preferences saved since the last clean exit are lost" +
                 (kept.empty() ? std::string() : " (it is kept as " + kept + ")"));
    if (kept.empty()) std::filesystem::remove(wal, error);
  }
  OpenFailure notADatabase;
  if (OpenAt(store, path, &notADatabase)) return;
  if (notADatabase.code != SQLITE_OK) {
    // Set aside once, so that it is not reported again at every start: a fresh store
    // takes its place.
    std::string kept = SetAside(path);
    std::filesystem::remove(wal, error);
    std::filesystem::remove(path + "-shm", error);
    Log::Error("[PlayerPrefs] " + path + " is not a preference database (" + notADatabase.message + "); " +
               (kept.empty() ? std::string("it cannot be moved") : "it is kept as " + kept) +
               " and a fresh store is started");
    if (!kept.empty() && OpenAt(store, path)) return;
  }
  // Keep the game running with values for this run only rather than failing every call.
  Log::Error("[PlayerPrefs] Preferences will not be kept after this run");
  OpenAt(store, ":memory:");
}

Store& Opened() {
  Store& store = Current();
  // Also applies after Close: the next use opens the config folder, not the one last given to
  // Open.
  if (!store.db) OpenFolder(store, Application::ConfigPath());
  return store;
}

// An empty view may have a null pointer, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // The length is passed because a view need not end in a zero. SQLITE_TRANSIENT makes SQLite copy
  // the text, so the view may go away after the call.
  sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                    SQLITE_TRANSIENT);
}

void BindKey(sqlite3_stmt* statement, std::string_view key) { BindText(statement, 1, key); }

// Runs a statement to completion; autocommit makes each one its own transaction.
void Run(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
  if (sqlite3_step(statement) != SQLITE_DONE) {
    // Logged before the reset, while the connection still holds this step's error.
    LogSqlError(std::string(what) + " \"" + std::string(key) + "\" failed", sqlite3_db_handle(statement));
  }
  // A statement must be reset before it can be bound again. Reset keeps the bound values, so they
  // are cleared separately.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

// Calls read with the stored value's statement when key has a value.
template <typename Read>
void Select(std::string_view key, Read read) {
  Store& store = Opened();
  if (!store.select) return;
  BindKey(store.select, key);
  int step = sqlite3_step(store.select);
  if (step == SQLITE_ROW) {
    // The row's data is valid only until the reset below, so read must copy what it needs. No row
    // means read is not called and the caller's fallback stands.
    read(store.select);
  } else if (step != SQLITE_DONE) {
    LogSqlError("Reading \"" + std::string(key) + "\" failed", store.db);
  }
  sqlite3_reset(store.select);
  sqlite3_clear_bindings(store.select);
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
  Store& store = Opened();
  if (!store.upsert) return;
  // The upsert replaces value and type together, so SetInt on a key holding a string turns it into
  // an integer.
  BindKey(store.upsert, key);
  sqlite3_bind_int(store.upsert, 2, value);
  Run(store.upsert, "Writing", key);
}

int PlayerPrefs::GetInt(std::string_view key, int fallback) {
  int result = fallback;
  Select(key, [&](sqlite3_stmt* statement) {
    // Without the type check SQLite would convert, giving 0 for a text such as "abc" instead of
    // the fallback.
    if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER) result = sqlite3_column_int(statement, 0);
  });
  return result;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Store& store = Opened();
  if (!store.upsert) return;
  BindKey(store.upsert, key);
  BindText(store.upsert, 2, value);
  Run(store.upsert, "Writing", key);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
  std::string result(fallback);
  Select(key, [&](sqlite3_stmt* statement) {
    if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // The byte count is asked for after the text, so it matches the UTF-8 form, and zero bytes
    // inside the string are kept.
    result.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
  });
  return result;
}

bool PlayerPrefs::HasKey(std::string_view key) {
  bool found = false;
  // A row is enough, whichever type it holds.
  Select(key, [&](sqlite3_stmt*) { found = true; });
  return found;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& store = Opened();
  if (!store.remove) return;
  BindKey(store.remove, key);
  // Deleting an absent key also finishes as done, so nothing is logged.
  Run(store.remove, "Deleting", key);
}

void PlayerPrefs::DeleteAll() {
  Store& store = Opened();
  if (!store.removeAll) return;
  // This statement has no parameters; "all keys" only fills the error message.
  Run(store.removeAll, "Deleting", "all keys");
}

void PlayerPrefs::Save() {}

void PlayerPrefs::Open(const std::string& folder) {
  Store& store = Current();
  // Closing comes first even for the same folder, since OpenAt would overwrite the old pointers.
  CloseStore(store);
  OpenFolder(store, folder);
}

void PlayerPrefs::Close() { CloseStore(Current()); }

}  // namespace engine
