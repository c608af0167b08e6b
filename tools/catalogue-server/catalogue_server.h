// numbrush-catalogue-server: the catalogue folder of docs/catalogue-format.md over
// HTTPS (or plain HTTP behind a TLS-terminating proxy). The API path answers the
// game's query words with JSON whose addresses point back at this server; every answer
// is built and compressed once when the catalogue is loaded. /catalogue/files/ serves
// the SVG files, pictures, thumbnails and icons with validators for conditional
// requests. The collect path takes usage-event batches (client_id + events of {name,
// params}, the measurement protocol's shape) into the events database; the push path
// is a Server-Sent Events stream whose first event is the subscriber's device token,
// and an admin request with the admin key sends a message to every subscriber.
// /healthz, /readyz and /metrics are for operators. With test hooks on, /test/ paths
// stall, fail with a status, send a body or a picture of a chosen size, and record
// posted forms.
//
// Connections are served by coroutines on a small fixed pool of threads; an open push
// stream is an idle socket with a timer, never a thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CatalogueFolder;

namespace catalogue {

class AnswerSet;
using Catalogue = ::CatalogueFolder;
class EventStore;
class PushChannel;
class ServerMetrics;

class CatalogueServer {
 public:
  struct Options {
    std::string catalogueFolder;  // empty: no catalogue (test hooks only)
    std::string certificateFile;  // PEM server certificate (chain)
    std::string keyFile;          // PEM private key
    std::string host = "127.0.0.1";
    int port = 0;                 // 0: an ephemeral port
    bool testHooks = false;
    std::string eventsDatabase;           // an SQLite file or postgresql://...; empty: the collect path answers 503
    int eventsRetentionDays = 0;          // events older than this are deleted; 0 keeps them
    size_t eventsQueueEvents = 100000;    // PostgreSQL: acknowledged events waiting to be written
    std::string collectPath = "/mp/collect";
    std::string pushPath = "/push/stream";
    std::string adminPushPath = "/admin/push";
    std::string adminKey;                 // empty: no admin requests
    double keepAliveSeconds = 15;         // comment lines on an idle stream
    // Called once per request with its access-log line (one JSON object), from the
    // serving threads.
    std::function<void(const std::string&)> requestLog;
    // Problems (refused clients, a reload refused), at most one line per cause every
    // ten seconds; empty: standard error.
    std::function<void(const std::string&)> problemLog;

    // Serving without TLS, for a proxy that terminates it; refused on an address other
    // than loopback unless behindProxy says a proxy stands in front.
    bool plainHttp = false;
    bool behindProxy = false;
    int threads = 0;                      // 0: one per core, at most 8
    // Limits. A client over one gets 503 (connections, streams) or 429 (rates) with
    // Retry-After; what is already connected goes on.
    int maxConnections = 20000;
    int maxStreams = 15000;
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBodyBytes = 1024 * 1024;    // the collect and admin paths take less
    double handshakeSeconds = 10;         // a TLS handshake must finish within this
    double requestSeconds = 10;           // a request, headers and body, within this
    double idleSeconds = 5;               // a kept-alive connection with no request
    double writeSeconds = 30;             // one answer or stream write
    double adminPerSecond = 1, adminBurst = 10;      // per client address
    double collectPerSecond = 5, collectBurst = 50;  // per client address
    size_t streamQueueMessages = 64;      // a push stream further behind is dropped
    size_t streamQueueBytes = 512 * 1024;
    // Caching.
    std::string filesCacheControl = "public, max-age=86400";
    std::string answersCacheControl = "public, max-age=60";
    // Compression of the answers, made once per load.
    int gzipLevel = 6;
    int brotliQuality = 5;
    // Reload the catalogue when its folder changes (inotify).
    bool watchCatalogue = false;
    // Where the answers say the files are ("https://cdn.example/numbrush/" makes a
    // picture https://cdn.example/numbrush/pictures/NAME); empty: this server's own
    // /catalogue/files/.
    std::string publicBaseUrl;
    // The bus that carries pushes to every node (nats://HOST:PORT); empty: this
    // process's streams only.
    std::string pushBus;
  };

  CatalogueServer();
  ~CatalogueServer();
  CatalogueServer(const CatalogueServer&) = delete;
  CatalogueServer& operator=(const CatalogueServer&) = delete;

  // Loads the catalogue, binds and starts serving on its threads. Returns false with
  // error filled when the catalogue, the certificate or the port is not usable.
  bool Start(const Options& options, std::string& error);
  // Wakes stalled requests, ends every stream and stops; safe to call twice.
  void Stop();

  int Port() const { return port; }
  // "https://127.0.0.1:<port>" ("http://" in plain mode)
  std::string Origin() const;
  // The address the answers' file references are appended to, ending in '/'.
  std::string FileBase() const;

  // Reads the catalogue folder again, checks it whole and swaps it in; a broken one is
  // refused with error filled, and the loaded one keeps serving.
  bool Reload(std::string& error);

  // Sends data (a JSON object of strings, as text) to every stream; how many got it.
  int Push(const std::string& data);
  int Subscribers() const;
  EventStore* Events() { return events.get(); }
  const ServerMetrics& Metrics() const;

  // What the server has seen (tests; recorded only with test hooks on).
  std::vector<std::string> Targets() const;  // request targets, in arrival order
  std::vector<std::string> PostedBodies() const;
  int InFlight() const { return inFlight.load(); }
  int MaxInFlight() const { return maxInFlight.load(); }
  // Forgets what was seen and ends every stalled request (each test starts clean).
  void ClearRecords();

 private:
  struct Impl;
  struct Loaded;
  void Record(const std::string& target);
  void CountIn();
  std::shared_ptr<const Loaded> Current() const;
  std::shared_ptr<const Loaded> Load(std::string& error) const;

  std::unique_ptr<Impl> impl;
  std::unique_ptr<EventStore> events;
  std::unique_ptr<PushChannel> pushHub;
  Options options;
  int port = 0;
  mutable std::mutex mutex;
  bool stopping = false;
  int stallGeneration = 0;
  std::shared_ptr<const Loaded> loaded;
  std::mutex reloadMutex;
  std::vector<std::string> targets;
  std::vector<std::string> posted;
  std::atomic<int> inFlight{0};
  std::atomic<int> maxInFlight{0};
};

}  // namespace catalogue
