/*
 * Chooses the store for an address by its scheme: PostgreSQL addresses are checked for form and go
 * to the client if it is compiled in, and all others are taken as SQLite paths. Open hands back a
 * live store, while Read only fills a summary.
 */
#include "tools/catalogue-server/event_store.h"

#include <unistd.h>

#include "tools/catalogue-server/events_address.h"
#include "tools/catalogue-server/sqlite_event_store.h"
#ifdef NUMBRUSH_HAVE_PQXX
#include "tools/catalogue-server/postgres_event_store.h"
#endif

namespace catalogue {

std::unique_ptr<EventStore> EventStore::Open(const std::string& address, std::string& error) {
  return Open(address, Settings{}, error);
}

std::unique_ptr<EventStore> EventStore::Open(const std::string& address, const Settings& settings, std::string& error) {
  if (!EventsAddress::IsPostgres(address)) return SqliteEventStore::Open(address, settings, error);
  // Checked before any connection is tried; the message shows the expected form and not the
  // address, which may hold a password.
  if (!EventsAddress::Check(address)) {
    error = "the events database address is not postgresql://[USER@]HOST[:PORT]/DBNAME[?NAME=VALUE]";
    return nullptr;
  }
#ifdef NUMBRUSH_HAVE_PQXX
  return PostgresEventStore::Open(address, settings, error);
#else
  error = "this build has no PostgreSQL client for the events database (install libpqxx-dev and build again)";
  return nullptr;
#endif
}

bool EventStore::Read(const std::string& address, Summary& summary, std::string& error) {
  if (!EventsAddress::IsPostgres(address)) {
    // Open creates an absent file, so a summary of a mistyped path would otherwise leave an empty
    // database behind.
    if (access(address.c_str(), R_OK) != 0) {
      error = "no events database at " + address;
      return false;
    }
    auto store = SqliteEventStore::Open(address, Settings{}, error);
    if (!store) return false;
    // The store is local, so it is closed again on return.
    summary = store->Summarize();
    return true;
  }
  if (!EventsAddress::Check(address)) {
    error = "the events database address is not postgresql://[USER@]HOST[:PORT]/DBNAME[?NAME=VALUE]";
    return false;
  }
#ifdef NUMBRUSH_HAVE_PQXX
  return PostgresEventStore::Read(address, summary, error);
#else
  error = "this build has no PostgreSQL client for the events database (install libpqxx-dev and build again)";
  return false;
#endif
}

}  // namespace catalogue
