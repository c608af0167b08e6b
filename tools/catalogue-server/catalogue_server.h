// numbrush-catalogue-server: the catalogue folder of docs/catalogue-format.md over
// HTTPS. The API path answers the game's query words with JSON whose addresses point
// back at this server; /catalogue/files/ serves the SVG files, pictures, thumbnails and
// icons. The collect path takes usage-event batches (client_id + events of {name,
// params}, the measurement protocol's shape) into the events database; the push path
// is a Server-Sent Events stream whose first event is the subscriber's device token,
// and an admin request with the admin key sends a message to every subscriber. With
// test hooks on, /test/ paths stall, fail with a status, send a body or a picture of a
// chosen size, and record posted forms.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace catalogue {

class Catalogue;
class EventStore;
class PushHub;

class CatalogueServer {
 public:
  struct Options {
    std::string catalogueFolder;  // empty: no catalogue (test hooks only)
    std::string certificateFile;  // PEM server certificate (chain)
    std::string keyFile;          // PEM private key
    std::string host = "127.0.0.1";
    int port = 0;                 // 0: an ephemeral port
    bool testHooks = false;
    std::string eventsDatabase;           // empty: the collect path answers 503
    std::string collectPath = "/mp/collect";
    std::string pushPath = "/push/stream";
    std::string adminPushPath = "/admin/push";
    std::string adminKey;                 // empty: no admin requests
    double keepAliveSeconds = 15;         // comment lines on an idle stream
    // Called once per request with method, target and status (from server threads).
    std::function<void(const std::string&)> requestLog;
  };

  CatalogueServer();
  ~CatalogueServer();
  CatalogueServer(const CatalogueServer&) = delete;
  CatalogueServer& operator=(const CatalogueServer&) = delete;

  // Loads the catalogue, binds and starts serving on a thread. Returns false with error
  // filled when the catalogue, the certificate or the port is not usable.
  bool Start(const Options& options, std::string& error);
  // Wakes stalled requests and stops; safe to call twice.
  void Stop();

  int Port() const { return port; }
  // "https://127.0.0.1:<port>"
  std::string Origin() const;

  // Sends data (a JSON object of strings, as text) to every stream; how many got it.
  int Push(const std::string& data);
  int Subscribers() const;
  EventStore* Events() { return events.get(); }

  // What the server has seen (tests).
  std::vector<std::string> Targets() const;  // request targets, in arrival order
  std::vector<std::string> PostedBodies() const;
  int InFlight() const { return inFlight.load(); }
  int MaxInFlight() const { return maxInFlight.load(); }
  // Forgets what was seen and ends every stalled request (each test starts clean).
  void ClearRecords();

 private:
  struct Impl;
  void Record(const std::string& target);
  // Waits until seconds have passed or the server stops.
  void Stall(double seconds);
  void AddServiceRoutes();

  std::unique_ptr<Impl> impl;
  std::unique_ptr<Catalogue> catalogue;
  std::unique_ptr<EventStore> events;
  std::unique_ptr<PushHub> pushHub;
  Options options;
  int port = 0;
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  int stallGeneration = 0;
  std::vector<std::string> targets;
  std::vector<std::string> posted;
  std::atomic<int> inFlight{0};
  std::atomic<int> maxInFlight{0};
};

}  // namespace catalogue
