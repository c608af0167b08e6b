// The events in an SQLite file of the server's own, one transaction per batch.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "tools/catalogue-server/event_store.h"

struct sqlite3;

namespace catalogue {

class SqliteEventStore : public EventStore {
 public:
  static std::unique_ptr<SqliteEventStore> Open(const std::string& path, const Settings& settings, std::string& error);
  ~SqliteEventStore() override;

  int Append(const std::string& clientId, const std::vector<Event>& events) override;
  Summary Summarize() const override;
  bool Writable() override;
  nlohmann::json All() const override;

 private:
  SqliteEventStore(sqlite3* db, int retentionDays) : db(db), retentionDays(retentionDays) {}
  void Prune();
  sqlite3* db;
  int retentionDays;
  long long appendsSincePrune = 0;
  mutable std::mutex mutex;
};

}  // namespace catalogue
