/*
 * Stores usage events in one SQLite table over a single connection. Open sets up the connection
 * and table and prunes old rows before handing the store out; after that the public operations
 * take the mutex in turn. Append keeps or rejects a batch as a whole, and the unique event_id lets
 * a batch be sent again without doubling its events. The reading methods report no errors: a
 * failed query leaves their result empty or partial.
 */
#include "tools/catalogue-server/sqlite_event_store.h"

#include <sqlite3.h>

#include <string>

namespace catalogue {
namespace {

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Copies the text, since SQLite's pointer is good only until the next step; NULL becomes an empty
// string.
std::string Column(sqlite3_stmt* statement, int index) {
  const unsigned char* text = sqlite3_column_text(statement, index);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// A prepared statement finalised when it goes out of scope.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  // If preparing fails, handle stays null, which callers test through operator bool; finalising
  // null does nothing.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
  ~Statement() { sqlite3_finalize(handle); }
  explicit operator bool() const { return handle != nullptr; }
};

}  // namespace

std::unique_ptr<SqliteEventStore> SqliteEventStore::Open(const std::string& path, const Settings& settings,
                                                        std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    error = "cannot open the events database " + path + (db ? std::string(": ") + sqlite3_errmsg(db) : "");
    // SQLite usually hands back a connection even when opening fails, and it must still be closed,
    // after its message has been read.
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to two seconds for another connection's lock before failing.
  sqlite3_busy_timeout(db, 2000);
  // With WAL, NORMAL does not sync at each commit: a power cut may lose the latest batches but
  // leaves the database consistent.
  if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=NORMAL") ||
      !Exec(db,
            "CREATE TABLE IF NOT EXISTS events ("
            " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
            " event_id TEXT NOT NULL UNIQUE,"
            " client_id TEXT NOT NULL,"
            " name TEXT NOT NULL,"
            " params TEXT NOT NULL,"
            " received_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')))")) {
    error = "cannot prepare the events database " + path + ": " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SqliteEventStore> store(new SqliteEventStore(db, settings.retentionDays));
  // Needs no lock, as nobody else holds the store yet; Append calls it with the mutex held.
  store->Prune();
  return store;
}

SqliteEventStore::~SqliteEventStore() { sqlite3_close(db); }

// Deletes what is past the retention; called at open and every few thousand batches.
void SqliteEventStore::Prune() {
  // Reset before the early return, so with pruning off Append still comes here just once in 5000
  // calls.
  appendsSincePrune = 0;
  if (retentionDays <= 0) return;
  // Comparing as text works because both sides use the same fixed-width UTC format. A failed
  // delete is ignored and its rows wait for the next prune.
  std::string sql = "DELETE FROM events WHERE received_at < strftime('%Y-%m-%dT%H:%M:%fZ','now','-" +
                    std::to_string(retentionDays) + " days')";
  Exec(db, sql.c_str());
}

// Takes the write lock and gives it back without changing a row.
bool SqliteEventStore::Writable() {
  std::lock_guard lock(mutex);
  if (!Exec(db, "BEGIN IMMEDIATE")) return false;
  return Exec(db, "ROLLBACK");
}

// Returns how many events were new, or -1 when none of the batch was kept.
int SqliteEventStore::Append(const std::string& clientId, const std::vector<Event>& events) {
  std::lock_guard lock(mutex);
  // Runs before BEGIN, so pruning stays outside the batch's transaction.
  if (++appendsSincePrune >= 5000) Prune();
  if (!Exec(db, "BEGIN IMMEDIATE")) return -1;
  Statement insert(db, "INSERT OR IGNORE INTO events (event_id, client_id, name, params) VALUES (?, ?, ?, ?)");
  if (!insert) {
    Exec(db, "ROLLBACK");
    return -1;
  }
  int added = 0;
  for (const Event& event : events) {
    std::string params = event.params.dump();
    // A statement that has been stepped refuses new bindings until it is reset.
    sqlite3_reset(insert.handle);
    sqlite3_bind_text(insert.handle, 1, event.eventId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.handle, 2, clientId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.handle, 3, event.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.handle, 4, params.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(insert.handle) != SQLITE_DONE) {
      Exec(db, "ROLLBACK");
      return -1;
    }
    // An ignored repeat changes 0 rows, so three events with one already stored add up to 2.
    added += sqlite3_changes(db);
  }
  if (!Exec(db, "COMMIT")) {
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
    Exec(db, "ROLLBACK");
    return -1;
  }
  return added;
}

EventStore::Summary SqliteEventStore::Summarize() const {
  // Held across both queries, so no Append through this store falls between the totals and the
  // counts by name.
  std::lock_guard lock(mutex);
  Summary summary;
  Statement totals(db, "SELECT COUNT(*), COUNT(DISTINCT client_id) FROM events");
  if (totals && sqlite3_step(totals.handle) == SQLITE_ROW) {
    summary.total = sqlite3_column_int64(totals.handle, 0);
    summary.clients = sqlite3_column_int64(totals.handle, 1);
  }
  Statement names(db, "SELECT name, COUNT(*) AS n FROM events GROUP BY name ORDER BY n DESC, name");
  while (names && sqlite3_step(names.handle) == SQLITE_ROW)
    summary.byName.emplace_back(Column(names.handle, 0), sqlite3_column_int64(names.handle, 1));
  return summary;
}

nlohmann::json SqliteEventStore::All() const {
  std::lock_guard lock(mutex);
  nlohmann::json all = nlohmann::json::array();
  Statement rows(db, "SELECT client_id, event_id, name, params FROM events ORDER BY seq");
  while (rows && sqlite3_step(rows.handle) == SQLITE_ROW) {
    // Parses without exceptions: unreadable params are exported as an empty object and the other
    // rows still follow.
    nlohmann::json params = nlohmann::json::parse(Column(rows.handle, 3), nullptr, false);
    all.push_back({{"client_id", Column(rows.handle, 0)},
                   {"event_id", Column(rows.handle, 1)},
                   {"name", Column(rows.handle, 2)},
                   {"params", params.is_discarded() ? nlohmann::json::object() : params}});
  }
  return all;
}

}  // namespace catalogue
