// The collector's store: usage events appended to an SQLite database of the server's
// own. Each event carries the id its sender gave it; an id already stored is skipped,
// so a batch sent twice (a retry after a lost answer) is stored once.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace catalogue {

class EventStore {
 public:
  struct Event {
    std::string eventId;
    std::string name;
    nlohmann::json params;  // an object
  };
  struct Summary {
    long long total = 0;
    long long clients = 0;
    std::vector<std::pair<std::string, long long>> byName;  // by count, then name
  };

  // Opens (creating when absent) the database; null with error filled on failure.
  static std::unique_ptr<EventStore> Open(const std::string& path, std::string& error);
  ~EventStore();
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  // Appends the events of one batch in one transaction; returns how many were new.
  // -1 when the database refused the write.
  int Append(const std::string& clientId, const std::vector<Event>& events);
  Summary Summarize() const;
  // Whether a write could be made now (the readiness check): takes and gives back the
  // write lock without changing anything.
  bool Writable();
  // Every stored event in arrival order, as {"client_id","event_id","name","params"}.
  nlohmann::json All() const;

 private:
  explicit EventStore(sqlite3* db) : db(db) {}
  sqlite3* db;
  mutable std::mutex mutex;
};

}  // namespace catalogue
