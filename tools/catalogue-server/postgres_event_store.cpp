/*
 * Stores client events in a PostgreSQL table behind a queue in memory: Append queues rows and
 * returns, and one writer thread moves them to the database in batches. Rows leave the queue only
 * once Store has dealt with them, so an outage makes them wait, and writing a batch twice is
 * harmless because the unique pair of client and event ids skips rows already there. The mutex
 * guards the queue and the stop state; the connection and the prune time are used by the writer
 * thread alone. Open prepares the schema before it starts that thread, and the destructor gives it
 * limited time to drain.
 */
#include "tools/catalogue-server/postgres_event_store.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <utility>
#include <vector>

#include "tools/catalogue-server/events_address.h"

namespace catalogue {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Rows per write (one transaction) and per statement (four parameters a row, well under
// the protocol's 65535).
constexpr size_t kRowsPerWrite = 5000;
constexpr size_t kRowsPerStatement = 1000;
// Checked only after a successful write, so a server that receives no events deletes nothing until
// the next one arrives.
constexpr auto kPruneEvery = 1h;
// Taken while the schema is created or upgraded, so that nodes starting together do
// it once.
constexpr long long kMigrationLock = 7235100034;

// The schema's history: entry N brings version N to version N + 1.
constexpr const char* kMigrations[] = {
    "CREATE TABLE events ("
    " seq bigserial PRIMARY KEY,"
    " client_id text NOT NULL,"
    " event_id text NOT NULL,"
    " name text NOT NULL,"
    " params text NOT NULL,"
    " received_at timestamptz NOT NULL DEFAULT now(),"
    " CONSTRAINT events_installation_event UNIQUE (client_id, event_id))",
    // Retention deletes by age.
    "CREATE INDEX events_received_at ON events (received_at)",
};
static_assert(std::size(kMigrations) == PostgresEventStore::kSchemaVersion);

// The address libpq is given: a connection attempt gives up after a few seconds unless
// the operator chose otherwise, so that a lost network does not hold the writer long.
std::string ConnectionString(const std::string& address) {
  if (address.find("connect_timeout=") != std::string::npos) return address;
  return address + (address.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=5";
}

// A message of the client library on one line, with the address's password (should the
// message ever hold it) masked.
std::string OneLine(std::string message, const std::string& address) {
  std::string masked = EventsAddress::Masked(address);
  if (masked != address) {
    size_t colon = address.find(':', address.find("//") + 2);
    std::string password = address.substr(colon + 1, address.rfind('@', address.find('?')) - colon - 1);
    for (size_t at = message.find(password); !password.empty() && at != std::string::npos; at = message.find(password))
      message.replace(at, password.size(), "***");
  }
  std::replace(message.begin(), message.end(), '\n', ' ');
  while (!message.empty() && message.back() == ' ') message.pop_back();
  return message;
}

// Whether a failure says the database is away (the write is tried again later) rather
// than that it refused these rows: connection exceptions (08), operator intervention
// such as a shutdown (57), insufficient resources (53), system errors (58).
bool Outage(const pqxx::sql_error& failure) {
  const std::string& state = failure.sqlstate();
  // A state that is not five characters long, such as an empty one, tells nothing about the rows
  // and counts as an outage, so they are kept. 57P01 (shutdown) means try again; 22021 (bad byte
  // sequence) means these rows were refused.
  return state.size() != 5 || state.starts_with("08") || state.starts_with("57") || state.starts_with("53") ||
         state.starts_with("58");
}

// Builds numbered placeholders, four a row: two rows give "($1,$2,$3,$4),($5,$6,$7,$8)". The order
// must match the values pushed in Store, and rows must be at least 1 for the SQL to be valid.
// Conflicting rows are skipped without an error and are not in the affected count.
std::string InsertStatement(size_t rows) {
  std::string sql = "INSERT INTO events (client_id, event_id, name, params) VALUES ";
  for (size_t i = 0; i < rows; ++i) {
    std::string n = std::to_string(4 * i + 1);
    sql += (i ? ",($" : "($") + n + ",$" + std::to_string(4 * i + 2) + ",$" + std::to_string(4 * i + 3) + ",$" +
           std::to_string(4 * i + 4) + ")";
  }
  return sql + " ON CONFLICT ON CONSTRAINT events_installation_event DO NOTHING";
}

}  // namespace

struct PostgresEventStore::Connection : pqxx::connection {
  using pqxx::connection::connection;
};

// Everything runs in one transaction: a failure at any step, or the early return for a newer
// schema, rolls back and leaves the database as it was.
bool PostgresEventStore::Migrate(const std::string& address, std::string& error) {
  try {
    pqxx::connection connection(ConnectionString(address));
    pqxx::work work(connection);
    // Held until the transaction ends. It has to come before the version is read, or two nodes
    // could both see version 0 and both try to create the table.
    work.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
    work.exec("CREATE TABLE IF NOT EXISTS numbrush_schema (component text PRIMARY KEY, version integer NOT NULL)");
    pqxx::result found = work.exec("SELECT version FROM numbrush_schema WHERE component = 'events'");
    int version = found.empty() ? 0 : found[0][0].as<int>();
    if (version > kSchemaVersion) {
      error = "the events database " + EventsAddress::Masked(address) + " has schema version " +
              std::to_string(version) + ", newer than this server's " + std::to_string(kSchemaVersion);
      return false;
    }
    // A new database starts at 0 and runs both entries; one at version 1 runs only the index.
    // Entries already applied somewhere are not run there again, so a schema change needs a new
    // entry at the end.
    for (int step = version; step < kSchemaVersion; ++step) work.exec(kMigrations[step]);
    work.exec_params(
        "INSERT INTO numbrush_schema (component, version) VALUES ('events', $1) "
        "ON CONFLICT (component) DO UPDATE SET version = EXCLUDED.version",
        kSchemaVersion);
    work.commit();
    return true;
  } catch (const std::exception& failure) {
    error = "cannot prepare the events database " + EventsAddress::Masked(address) + ": " +
            OneLine(failure.what(), address);
    return false;
  }
}

std::unique_ptr<PostgresEventStore> PostgresEventStore::Open(const std::string& address, const Settings& settings,
                                                             std::string& error) {
  if (!Migrate(address, error)) return nullptr;
  std::unique_ptr<PostgresEventStore> store(new PostgresEventStore(address, settings));
  store->writer = std::thread([raw = store.get()] { raw->Write(); });
  return store;
}

PostgresEventStore::PostgresEventStore(std::string address, Settings settings)
    : address(std::move(address)), settings(std::move(settings)) {}

// The writer uses this object through a raw pointer, so it must be joined before the members go.
// The deadline is set together with the flag under the lock, so the writer cannot see one without
// the other.
PostgresEventStore::~PostgresEventStore() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
    stopDeadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(kStopFlushSeconds));
  }
  wake.notify_all();
  if (writer.joinable()) writer.join();
}

void PostgresEventStore::Problem(const std::string& line) const {
  if (settings.problemLog) settings.problemLog(line);
}

// Takes all the events or none. The count returned is of events accepted into the queue; repeats
// are found only when the database is written.
int PostgresEventStore::Append(const std::string& clientId, const std::vector<Event>& events) {
  std::vector<Row> rows;
  rows.reserve(events.size());
  for (const Event& event : events) rows.push_back({clientId, event.eventId, event.name, event.params.dump()});
  {
    std::lock_guard lock(mutex);
    if (queue.size() + rows.size() > settings.queueEvents) return kQueueFull;
    for (Row& row : rows) queue.push_back(std::move(row));
  }
  wake.notify_one();
  return static_cast<int>(events.size());
}

long long PostgresEventStore::Queued() const {
  std::lock_guard lock(mutex);
  return static_cast<long long>(queue.size());
}

// False after a failed write until one succeeds, and also while the queue is full.
bool PostgresEventStore::Writable() {
  std::lock_guard lock(mutex);
  return reachable && queue.size() < settings.queueEvents;
}

// The writer thread's loop. The mutex is released while the database is used, so Append does not
// wait for the network.
void PostgresEventStore::Write() {
  auto backoff = 100ms;
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stopping || !queue.empty(); });
    // An empty queue here means a stop was asked for. With rows left, a stop goes on writing until
    // the deadline, which is looked at only between batches.
    if (queue.empty() || (stopping && Clock::now() > stopDeadline)) break;
    size_t count = std::min(queue.size(), kRowsPerWrite);
    lock.unlock();
    long long stored = 0, refused = 0;
    bool written = Store(count, stored, refused);
    if (written && Clock::now() - lastPrune > kPruneEvery) Prune();
    // The second number covers repeats and refused rows alike: of 100 rows with 3 already stored
    // and 1 refused, it reports 96 and 4.
    if (written && settings.written) settings.written(stored, static_cast<long long>(count) - stored);
    lock.lock();
    if (written) {
      // The log callback runs with the mutex held here, so it must not call Append, Queued or
      // Writable.
      if (!reachable) Problem("the events database " + EventsAddress::Masked(address) + " is back");
      queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
      reachable = true;
      backoff = 100ms;
      continue;
    }
    reachable = false;
    // The waits grow 100, 200, 400, 800, 1600 and then 2000 ms. A stop or a new Append ends one
    // early.
    wake.wait_for(lock, backoff);
    backoff = std::min<std::chrono::milliseconds>(backoff * 2, 2s);
  }
  if (!queue.empty())
    Problem(std::to_string(queue.size()) + " acknowledged events could not be written to " +
            EventsAddress::Masked(address) + " before the server stopped");
}

// Returns true when every row has been stored, skipped as a repeat or refused, so the caller may
// drop them all; false means the whole batch must be tried again.
bool PostgresEventStore::Store(size_t count, long long& stored, long long& refused) {
  std::vector<Row> rows;
  {
    // Only this thread takes rows off the queue, so its front stays the same while the
    // copy is written.
    std::lock_guard lock(mutex);
    // Copied, not moved: the rows must still be in the queue if this write fails, and they go on
    // counting against its limit.
    rows.assign(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
  }
  auto insert = [&](pqxx::work& work, size_t from, size_t to) {
    std::vector<std::string> values;
    values.reserve(4 * (to - from));
    for (size_t i = from; i < to; ++i) {
      values.push_back(rows[i].clientId);
      values.push_back(rows[i].eventId);
      values.push_back(rows[i].name);
      values.push_back(rows[i].params);
    }
    return work.exec_params(InsertStatement(to - from), pqxx::prepare::make_dynamic_params(values)).affected_rows();
  };
  // Drops the connection so that the next attempt opens a new one. The problem is logged once per
  // outage, since Write clears the flag after the first failure; only this thread changes it, so
  // it is read here without the lock.
  auto away = [&](const std::exception& failure) {
    connection.reset();
    if (reachable)
      Problem("the events database " + EventsAddress::Masked(address) + " is not reachable; events wait in the queue: " +
              OneLine(failure.what(), address));
    return false;
  };
  try {
    if (!connection) connection = std::make_unique<Connection>(ConnectionString(address));
    try {
      // Scoped to the inner try, so a refused batch is rolled back and its transaction gone before
      // the row-by-row pass opens others on the same connection.
      pqxx::work work(*connection);
      for (size_t from = 0; from < rows.size(); from += kRowsPerStatement)
        stored += static_cast<long long>(insert(work, from, std::min(rows.size(), from + kRowsPerStatement)));
      work.commit();
      return true;
    } catch (const pqxx::sql_error& failure) {
      if (Outage(failure) || !connection->is_open()) return away(failure);
    }
    // The database refused something in these rows (a value it cannot hold): each row
    // alone, so that one bad event is dropped and the rest are kept.
    stored = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      try {
        pqxx::work work(*connection);
        stored += static_cast<long long>(insert(work, i, i + 1));
        work.commit();
      } catch (const pqxx::sql_error& failure) {
        if (Outage(failure) || !connection->is_open()) return away(failure);
        ++refused;
        Problem("the events database refused an event; it is dropped: " + OneLine(failure.what(), address));
      }
    }
    return true;
  } catch (const std::exception& failure) {
    // A lost connection, or a commit whose outcome is not known: the rows are written
    // again, and those already stored are skipped.
    return away(failure);
  }
}

void PostgresEventStore::Prune() {
  // Set before the work, so a failed delete is not repeated after every batch but waits for the
  // next hourly turn.
  lastPrune = Clock::now();
  if (settings.retentionDays <= 0 || !connection) return;
  try {
    pqxx::work work(*connection);
    // Age is measured by the database's clock, which also set received_at, so a node's own clock
    // does not matter. Zero or negative days keep events for good.
    pqxx::result gone =
        work.exec_params("DELETE FROM events WHERE received_at < now() - make_interval(days => $1)", settings.retentionDays);
    work.commit();
    (void)gone;
  } catch (const std::exception& failure) {
    Problem("cannot delete events past the retention: " + OneLine(failure.what(), address));
  }
}

// Uses its own connection and prepares no schema, so a database without the events table gives an
// error. Names come most frequent first, ties in name order.
bool PostgresEventStore::Read(const std::string& address, Summary& summary, std::string& error) {
  try {
    pqxx::connection connection(ConnectionString(address));
    pqxx::read_transaction work(connection);
    pqxx::result totals = work.exec("SELECT count(*), count(DISTINCT client_id) FROM events");
    summary.total = totals[0][0].as<long long>();
    summary.clients = totals[0][1].as<long long>();
    for (const pqxx::row& row : work.exec("SELECT name, count(*) AS n FROM events GROUP BY name ORDER BY n DESC, name"))
      summary.byName.emplace_back(row[0].as<std::string>(), row[1].as<long long>());
    return true;
  } catch (const std::exception& failure) {
    error = "cannot read the events database " + EventsAddress::Masked(address) + ": " + OneLine(failure.what(), address);
    return false;
  }
}

EventStore::Summary PostgresEventStore::Summarize() const {
  Summary summary;
  std::string error;
  if (!Read(address, summary, error)) Problem(error);
  return summary;
}

// Returns stored events in the order of their sequence numbers; those still queued are not
// included. A failure is logged and leaves the array with what was read so far, empty if the
// connection failed.
nlohmann::json PostgresEventStore::All() const {
  nlohmann::json all = nlohmann::json::array();
  try {
    pqxx::connection connection(ConnectionString(address));
    pqxx::read_transaction work(connection);
    for (const pqxx::row& row : work.exec("SELECT client_id, event_id, name, params FROM events ORDER BY seq")) {
      // Parsed without exceptions, so one row whose text is not valid JSON shows an empty object
      // instead of ending the listing.
      nlohmann::json params = nlohmann::json::parse(row[3].as<std::string>(), nullptr, false);
      all.push_back({{"client_id", row[0].as<std::string>()},
                     {"event_id", row[1].as<std::string>()},
                     {"name", row[2].as<std::string>()},
                     {"params", params.is_discarded() ? nlohmann::json::object() : params}});
    }
  } catch (const std::exception& failure) {
    Problem("cannot read the events database " + EventsAddress::Masked(address) + ": " + OneLine(failure.what(), address));
  }
  return all;
}

}  // namespace catalogue
