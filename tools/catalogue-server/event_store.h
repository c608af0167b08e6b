// The collector's store of usage events. Each event carries the id its sender gave it;
// an id the same installation already sent is skipped, so a batch sent twice (a retry
// after a lost answer) is stored once. Two stores take the same calls: an SQLite file
// of the server's own (one machine) and a PostgreSQL database that several nodes share,
// written from a bounded queue so that an outage of the database costs no event the
// collector acknowledged.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
  struct Settings {
    int retentionDays = 0;         // events older than this are deleted; 0 keeps them all
    size_t queueEvents = 100000;   // PostgreSQL: events acknowledged and not yet written
    // PostgreSQL: one line per problem (the address always masked).
    std::function<void(const std::string&)> problemLog;
    // PostgreSQL: called from the writer after each write with the events stored and
    // the repeats skipped.
    std::function<void(long long stored, long long repeats)> written;
  };
  // Append's answer when the queue has no room for the batch (the collector says 503).
  static constexpr int kQueueFull = -2;

  // Opens the store the address names: a postgresql:// URI (checked, connected and its
  // schema brought up to date) or an SQLite file (created when absent). Null with error
  // filled on failure.
  static std::unique_ptr<EventStore> Open(const std::string& address, std::string& error);
  static std::unique_ptr<EventStore> Open(const std::string& address, const Settings& settings, std::string& error);
  // The summary of the store the address names (numbrush-catalogue-server --events),
  // false with error filled when it cannot be read; an absent SQLite file is not created.
  static bool Read(const std::string& address, Summary& summary, std::string& error);
  virtual ~EventStore() = default;
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  // Takes the events of one batch whole: returns how many were new (SQLite, written in
  // one transaction) or how many were queued (PostgreSQL); -1 when the database refused
  // the write, kQueueFull when the queue has no room.
  virtual int Append(const std::string& clientId, const std::vector<Event>& events) = 0;
  // Whether Append's count is of events queued for a later write (counted by written).
  virtual bool Queues() const { return false; }
  // Events acknowledged and not yet written.
  virtual long long Queued() const { return 0; }
  virtual Summary Summarize() const = 0;
  // Whether a write could be made now (the readiness check).
  virtual bool Writable() = 0;
  // Every stored event in arrival order, as {"client_id","event_id","name","params"}.
  virtual nlohmann::json All() const = 0;

 protected:
  EventStore() = default;
};

}  // namespace catalogue
