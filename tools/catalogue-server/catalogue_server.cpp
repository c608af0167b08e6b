/*
 * Runs an HTTPS server on its own thread and routes requests to the catalogue, the events store,
 * the push hub and optional test hooks. Start loads the data, registers the routes, binds the port
 * and only then launches the thread; Stop wakes waiting handlers before it joins. Handlers run on
 * server threads, so the recorded targets, posted bodies and stall state share one mutex, while
 * the request counters are atomic. The wake condition lets Stop and ClearRecords end stalls early.
 */
#include "tools/catalogue-server/catalogue_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tools/catalogue-server/catalogue.h"
#include "tools/catalogue-server/collect_batch.h"
#include "tools/catalogue-server/event_store.h"
#include "tools/catalogue-server/push_hub.h"
#include "tools/catalogue-server/secret_compare.h"
#include "tools/catalogue-server/padded_png.h"

namespace catalogue {
namespace {

// Upper bound that Stall puts on the requested time.
constexpr double kMaxStallSeconds = 300;
// Caps the size of a generated body or picture at 64 MiB, since it is built in memory.
constexpr size_t kMaxTestBody = 64u * 1024 * 1024;

// Compares suffixes case-sensitively, so "a.PNG" is sent as application/octet-stream.
std::string ContentTypeOf(const std::string& name) {
  auto ends = [&](const char* suffix) {
    std::string s(suffix);
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the suffix.
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".json")) return "application/json";
  return "application/octet-stream";
}

// Returns the raw text after the first question mark, still escaped, because Catalogue::Answer
// matches whole query words and decodes the category id itself. A target ending in "?cat_id=12"
// gives "cat_id=12".
std::string QueryOf(const httplib::Request& request) {
  size_t mark = request.target.find('?');
  return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

// std::stoll throws on text without a leading number and on overflow, and both give the fallback.
// Text after the number is ignored: "12ab" gives 12.
long long NumberParam(const httplib::Request& request, const char* name, long long fallback) {
  if (!request.has_param(name)) return fallback;
  try {
    return std::stoll(request.get_param_value(name));
  } catch (...) {
    return fallback;
  }
}

double SecondsParam(const httplib::Request& request, const char* name, double fallback) {
  if (!request.has_param(name)) return fallback;
  try {
    return std::stod(request.get_param_value(name));
  } catch (...) {
    return fallback;
  }
}

}  // namespace

struct CatalogueServer::Impl {
  std::unique_ptr<httplib::SSLServer> server;
};

// The hub exists from construction on, so Stop, Push and Subscribers can use it even when Start
// never ran or failed.
CatalogueServer::CatalogueServer() : impl(std::make_unique<Impl>()), pushHub(std::make_unique<PushHub>()) {}

// The thread must be joined before its member is destroyed, as destroying a joinable std::thread
// ends the program.
CatalogueServer::~CatalogueServer() { Stop(); }

// Correct only once Start has bound the port. Handlers call it per request, so an ephemeral port
// is already known by then.
std::string CatalogueServer::Origin() const { return "https://" + options.host + ":" + std::to_string(port); }

void CatalogueServer::Record(const std::string& target) {
  std::lock_guard lock(mutex);
  targets.push_back(target);
}

std::vector<std::string> CatalogueServer::Targets() const {
  std::lock_guard lock(mutex);
  return targets;
}

std::vector<std::string> CatalogueServer::PostedBodies() const {
  std::lock_guard lock(mutex);
  return posted;
}

// Ends stalls by changing the generation, then waits up to 400 times 5 ms, about two seconds, for
// counted requests. The mutex is free during the wait because those handlers need it in Record and
// Stall. Clearing comes last so that requests finishing in the meantime leave no records behind.
void CatalogueServer::ClearRecords() {
  {
    std::lock_guard lock(mutex);
    ++stallGeneration;
  }
  wake.notify_all();
  // Let the woken handlers and any request still being answered finish.
  for (int i = 0; i < 400 && inFlight.load() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::lock_guard lock(mutex);
  targets.clear();
  posted.clear();
  // The peak restarts from the requests still running, not from zero, in case the wait timed out.
  maxInFlight = inFlight.load();
}

void CatalogueServer::Stall(double seconds) {
  std::unique_lock lock(mutex);
  // Remembers the generation at entry, so a later ClearRecords releases this stall but not one
  // that begins afterwards. The predicate also keeps spurious wakeups from ending the wait early.
  int generation = stallGeneration;
  wake.wait_for(lock, std::chrono::duration<double>(std::clamp(seconds, 0.0, kMaxStallSeconds)),
                [&] { return stopping || stallGeneration != generation; });
}

bool CatalogueServer::Start(const Options& startOptions, std::string& error) {
  // Copied first because the routes and their handlers read the member long after the caller's
  // object may be gone.
  options = startOptions;
  if (!options.catalogueFolder.empty()) {
    auto loaded = Catalogue::Load(options.catalogueFolder, error);
    if (!loaded) return false;
    catalogue = std::make_unique<Catalogue>(std::move(*loaded));
  }
  if (!options.eventsDatabase.empty()) {
    events = EventStore::Open(options.eventsDatabase, error);
    if (!events) return false;
  }
  impl->server = std::make_unique<httplib::SSLServer>(options.certificateFile.c_str(), options.keyFile.c_str());
  httplib::SSLServer& server = *impl->server;
  // The constructor reports a bad certificate or key only through is_valid, so this has to be
  // tested before anything is registered.
  if (!server.is_valid()) {
    error = "cannot use the certificate " + options.certificateFile + " with the key " + options.keyFile;
    return false;
  }
  // Idle connections are dropped after two seconds, as an open one occupies a worker thread.
  server.set_keep_alive_timeout(2);
  server.set_keep_alive_max_count(100);
  server.set_tcp_nodelay(true);  // headers and body go in separate writes

  // Every handler is wrapped so the server can count requests in flight.
  auto counted = [this](httplib::Server::Handler handler) {
    // The handler is captured by value because the route outlives this call to Start.
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
      Record(request.target);
      int now = ++inFlight;
      int seen = maxInFlight.load();
      // Raises the peak without a lock. A failed exchange reloads seen, so with now at 3 and
      // another thread storing 4 the loop ends and leaves the 4.
      while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
      }
      handler(request, response);
      --inFlight;
    };
  };

  // The path with "-test" and the one without share this handler and give the same answers. A
  // server without a catalogue replies 400, just as for an unknown query.
  server.Get(R"(/catalogue(-test)?/api\.php)", counted([this](const httplib::Request& request, httplib::Response& response) {
    std::optional<std::string> answer;
    if (catalogue) answer = catalogue->Answer(QueryOf(request), Origin() + "/catalogue/files/");
    if (!answer) {
      response.status = 400;
      response.set_content(R"({"error":"unknown query"})", "application/json");
      return;
    }
    response.set_content(*answer, "application/json");
  }));

  server.Get(R"(/catalogue/files/([a-z]+)/([^/]+))", counted([this](const httplib::Request& request, httplib::Response& response) {
    std::string reference = std::string(request.matches[1]) + "/" + std::string(request.matches[2]);
    std::ifstream in;
    // The reference is checked before it is joined to the folder. A refused reference, an absent
    // catalogue and a missing file all leave the stream closed and end in the same 404.
    if (catalogue && Catalogue::IsValidReference(reference))
      in.open(catalogue->Folder() + "/" + reference, std::ios::binary);
    if (!in.is_open() || !in) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    std::ostringstream bytes;
    // The file is read anew for each request, so a replaced picture shows up without a restart,
    // unlike changes to catalogue.json.
    bytes << in.rdbuf();
    response.set_content(bytes.str(), ContentTypeOf(reference));
  }));

  AddServiceRoutes();

  if (options.testHooks) {
    server.Get("/test/stall", counted([this](const httplib::Request& request, httplib::Response& response) {
      Stall(SecondsParam(request, "seconds", 60));
      response.set_content("stalled", "text/plain");
    }));
    server.Get("/test/status", counted([](const httplib::Request& request, httplib::Response& response) {
      long long code = NumberParam(request, "code", 500);
      // Keeps the status within 100 to 599, so a code of 9999 is sent as 599.
      response.status = static_cast<int>(std::clamp(code, 100LL, 599LL));
      response.set_content("status " + std::to_string(response.status), "text/plain");
    }));
    server.Get("/test/body", counted([](const httplib::Request& request, httplib::Response& response) {
      // Clamped while still signed, so a negative count becomes 0 instead of a huge size_t.
      auto size = static_cast<size_t>(std::clamp<long long>(NumberParam(request, "bytes", 0), 0, kMaxTestBody));
      response.set_content(std::string(size, 'x'), "text/plain");
    }));
    server.Get("/test/picture", counted([](const httplib::Request& request, httplib::Response& response) {
      auto size = static_cast<size_t>(std::clamp<long long>(NumberParam(request, "bytes", 0), 0, kMaxTestBody));
      // Sizes below kMinimumSize are raised to it, so the default of 0 still asks for a picture.
      std::string png = PaddedPng::Make(std::max(size, PaddedPng::kMinimumSize));
      response.set_content(png, "image/png");
    }));
    server.Post("/test/form", counted([this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(mutex);
        posted.push_back(request.body);
      }
      response.set_content(R"({"ok":true})", "application/json");
    }));
  }

  if (options.requestLog) {
    server.set_logger([log = options.requestLog](const httplib::Request& request, const httplib::Response& response) {
      log(request.method + " " + request.target + " " + std::to_string(response.status));
    });
  }

  // Both ways of binding end in one number: the bound port, or a value of 0 or less on failure.
  // Binding here rather than on the thread lets Start report the error and know the port on
  // return.
  port = options.port == 0 ? server.bind_to_any_port(options.host)
                           : (server.bind_to_port(options.host, options.port) ? options.port : -1);
  if (port <= 0) {
    error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
    port = 0;
    return false;
  }
  // listen_after_bind blocks until the server is stopped, hence the thread. The reference stays
  // valid because impl owns the server and Stop joins the thread first.
  thread = std::thread([&server] { server.listen_after_bind(); });
  // A stop before the listening loop runs would be lost and leave it running forever.
  for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// The order matters: stalled handlers and push streams are released before the join, which would
// otherwise wait for them. On a second call the thread is no longer joinable, so nothing is joined
// twice.
void CatalogueServer::Stop() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  pushHub->Close();
  if (impl->server) impl->server->stop();
  if (thread.joinable()) thread.join();
}

int CatalogueServer::Push(const std::string& data) { return pushHub->Broadcast(data); }

int CatalogueServer::Subscribers() const { return pushHub->Count(); }

// Needs impl->server, so Start calls it after creating the server. These routes call Record
// themselves and are not wrapped by counted, so InFlight and the wait in ClearRecords leave them
// out.
void CatalogueServer::AddServiceRoutes() {
  httplib::SSLServer& server = *impl->server;
  // The handshake of the game's start: the collector answers when it is there.
  server.Get(options.collectPath, [this](const httplib::Request& request, httplib::Response& response) {
    Record(request.target);
    response.status = events ? 200 : 503;
    response.set_content(events ? R"({"status":"Available"})" : R"({"status":"NoDatabase"})", "application/json");
  });
  server.Post(options.collectPath, [this](const httplib::Request& request, httplib::Response& response) {
    Record(request.target);
    if (!events) {
      response.status = 503;
      response.set_content(R"({"error":"no events database"})", "application/json");
      return;
    }
    std::string problem;
    // The whole batch is parsed before anything is appended, so one bad event means that none of
    // its events are stored.
    std::optional<CollectBatch> batch = CollectBatch::Parse(request.body, problem);
    if (!batch) {
      response.status = 400;
      response.set_content(nlohmann::json{{"error", problem}}.dump(), "application/json");
      return;
    }
    if (events->Append(batch->clientId, batch->events) < 0) {
      response.status = 500;
      response.set_content(R"({"error":"the events database refused the batch"})", "application/json");
      return;
    }
    response.status = 204;
  });

  server.Get(options.pushPath, [this](const httplib::Request& request, httplib::Response& response) {
    Record(request.target);
    std::shared_ptr<PushHub::Subscriber> subscriber = pushHub->Subscribe();
    response.set_header("Cache-Control", "no-store");
    // The floor of 0.05 seconds keeps a zero or negative setting from turning the stream into a
    // busy loop.
    double keepAlive = std::max(0.05, options.keepAliveSeconds);
    // Shared state on the heap, because the provider is called repeatedly and a non-mutable lambda
    // cannot change a value it captured by copy.
    auto sentToken = std::make_shared<bool>(false);
    response.set_chunked_content_provider(
        "text/event-stream",
        [subscriber, sentToken, keepAlive](size_t, httplib::DataSink& sink) {
          if (!*sentToken) {
            *sentToken = true;
            std::string first = "event: token\ndata: " + subscriber->Token() + "\n\n";
            return sink.write(first.data(), first.size());
          }
          // Waits for at most keepAlive seconds; coming back without a message leads to a comment
          // line instead.
          std::optional<std::string> message = subscriber->Next(keepAlive);
          // Tested after the wait, since the hub may close while Next is blocked.
          if (subscriber->Closed()) {
            sink.done();
            return false;
          }
          // A blank line ends an event, and clients skip lines that start with a colon. The
          // message must be one line, because a raw line break would cut the data field short;
          // PushData delivers it that way.
          std::string chunk = message ? "event: message\ndata: " + *message + "\n\n" : std::string(": keep-alive\n\n");
          return sink.write(chunk.data(), chunk.size());
        },
        [this, subscriber](bool) { pushHub->Unsubscribe(subscriber); });
  });

  server.Post(options.adminPushPath, [this](const httplib::Request& request, httplib::Response& response) {
    Record(request.target);
    const std::string header = request.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // rfind with position 0 matches only at the start, so "Bearer abc" leaves "abc" to compare.
    // The scheme name is case-sensitive here.
    bool allowed = !options.adminKey.empty() && header.rfind(prefix, 0) == 0 &&
                   SecretCompare::Equal(header.substr(prefix.size()), options.adminKey);
    if (!allowed) {
      response.status = 401;
      response.set_header("WWW-Authenticate", "Bearer");
      response.set_content(R"({"error":"unauthorized"})", "application/json");
      return;
    }
    std::string problem;
    std::optional<std::string> data = CollectBatch::PushData(request.body, problem);
    if (!data) {
      response.status = 400;
      response.set_content(nlohmann::json{{"error", problem}}.dump(), "application/json");
      return;
    }
    response.set_content(nlohmann::json{{"delivered", Push(*data)}}.dump(), "application/json");
  });
}

}  // namespace catalogue
