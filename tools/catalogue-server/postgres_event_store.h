// The events in a PostgreSQL database that several nodes share. The collector's batches
// go into a bounded queue and are acknowledged; one writer thread stores them in
// multi-row inserts that skip ids already stored (so a write retried after a lost commit
// stores nothing twice), and keeps them queued while the database is away, trying again
// with back-off. At start the schema is created or brought up to this version, under a
// lock so that nodes starting together migrate once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/catalogue-server/event_store.h"

namespace catalogue {

class PostgresEventStore : public EventStore {
 public:
  // The schema version this server writes; older ones are upgraded at start.
  static constexpr int kSchemaVersion = 2;
  // How long a stopping store goes on trying to write what it acknowledged.
  static constexpr double kStopFlushSeconds = 10;

  static std::unique_ptr<PostgresEventStore> Open(const std::string& address, const Settings& settings,
                                                  std::string& error);
  // Writes what is queued (trying for kStopFlushSeconds), then stops the writer.
  ~PostgresEventStore() override;

  int Append(const std::string& clientId, const std::vector<Event>& events) override;
  bool Queues() const override { return true; }
  long long Queued() const override;
  Summary Summarize() const override;
  bool Writable() override;
  nlohmann::json All() const override;

  // Brings the schema of the database at address to kSchemaVersion; false with error
  // filled (the address masked) when it cannot, or when the database is newer.
  static bool Migrate(const std::string& address, std::string& error);
  // The summary of the events at address, without changing anything.
  static bool Read(const std::string& address, Summary& summary, std::string& error);

 private:
  struct Row {
    std::string clientId, eventId, name, params;
  };
  PostgresEventStore(std::string address, Settings settings);
  void Write();
  // Stores rows [0, count) of the queue's front; false when the database is away.
  bool Store(size_t count, long long& stored, long long& refused);
  void Prune();
  void Problem(const std::string& line) const;

  const std::string address;
  const Settings settings;
  struct Connection;  // the client library's connection, kept out of this header
  std::unique_ptr<Connection> connection;  // the writer's own
  std::chrono::steady_clock::time_point lastPrune;
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<Row> queue;
  bool reachable = true;
  bool stopping = false;
  std::chrono::steady_clock::time_point stopDeadline;
  std::thread writer;
};

}  // namespace catalogue
