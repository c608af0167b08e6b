/*
 * Stores integers and strings by key in one SQLite table through a single process-wide connection.
 * Each public call goes through Opened, which opens the database on first use, then binds, steps
 * and resets a statement prepared at opening. Reads share Select and writes share Run, so both
 * leave their statement ready for the next call. When the file cannot be opened, an in-memory
 * database takes its place.
 */
#include "engine/storage/player_prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr const char* kFileName = "preferences.sqlite3";

// One connection with its prepared statements, opened once and kept for the run.
struct Store {
  // A null db means closed and makes Opened try again. After a successful OpenAt all four
  // statements are set; after a failed one everything is null, which is what the public methods
  // test for.
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  std::string path;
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
  // Statements go first, because sqlite3_close refuses a connection that still has some.
  // Finalizing null does nothing, so a half-opened store can be closed too.
  for (sqlite3_stmt* statement : {store.upsert, store.select, store.remove, store.removeAll}) {
    sqlite3_finalize(statement);
  }
  if (store.db) sqlite3_close(store.db);
  // Clearing the pointers prevents a second finalize and lets a later call reopen.
  store = Store{};
}

bool Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  Log::Error(std::string("[PlayerPrefs] ") + sql + ": " + (message ? message : "unknown error"));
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

bool OpenAt(Store& store, const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &store.db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails: it holds the error text and
    // still has to be closed.
    LogSqlError("Cannot open " + path, store.db);
    CloseStore(store);
    return false;
  }
  // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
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
  // The chain stops at the first failure, possibly with some statements prepared; CloseStore
  // releases those. The value column has no declared type, so an integer stays an integer and the
  // text "7" stays text, which the type checks in the getters rely on.
  if (!ok) {
    CloseStore(store);
    return false;
  }
  store.path = path;
  return true;
}

void OpenFolder(Store& store, const std::string& folder) {
  std::error_code error;
  // The error code is taken only to avoid an exception; if the folder is missing, the open below
  // fails and reports it.
  std::filesystem::create_directories(folder, error);
  std::string path = folder + "/" + kFileName;
  if (OpenAt(store, path)) return;
  // Keep the game running with values for this run only rather than failing every call.
  Log::Error("[PlayerPrefs] Preferences will not be kept after this run");
  // Should this fail as well, db stays null: setters do nothing, getters give their fallback, and
  // the next call tries again.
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
