/*
 * Serves a catalogue over HTTP or HTTPS with coroutines, along with event collection, push streams
 * and health pages. Start checks the options, binds, builds the answers and runs one event loop
 * per thread. Accept gives each socket to one loop, where Connection, Serve, Handle and Write
 * carry it from handshake to log line. The loaded catalogue is an immutable snapshot swapped under
 * a mutex, so a request keeps the one it took while Reload replaces it. Stop ends streams and
 * loops and joins the threads before it destroys the loops.
 */
#include "tools/catalogue-server/catalogue_server.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <nlohmann/json.hpp>

#include "tools/catalogue-server/access_log.h"
#include "tools/catalogue-server/answer_set.h"
#include "tools/catalogue-server/catalogue.h"
#include "tools/catalogue-server/catalogue_watcher.h"
#include "tools/catalogue-server/cause_log.h"
#include "tools/catalogue-server/collect_batch.h"
#include "tools/catalogue-server/event_store.h"
#include "tools/catalogue-server/padded_png.h"
#include "tools/catalogue-server/public_address.h"
#include "tools/catalogue-server/push_bus_address.h"
#ifdef NUMBRUSH_HAVE_NATS
#include "tools/catalogue-server/nats_push_bus.h"
#endif
#include "tools/catalogue-server/push_hub.h"
#include "tools/catalogue-server/rate_limiter.h"
#include "tools/catalogue-server/search_answer.h"
#include "tools/catalogue-server/secret_compare.h"
#include "tools/catalogue-server/server_metrics.h"

namespace catalogue {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using Route = ServerMetrics::Route;

// Upper end of the time /test/stall may hold a request, whatever it asks for.
constexpr double kMaxStallSeconds = 300;
// Largest body that /test/body and /test/picture will make up.
constexpr size_t kMaxTestBody = 64u * 1024 * 1024;
constexpr size_t kMaxAdminBody = 64 * 1024;
// Connections past the limit still get a 503 so their clients know to come back; past
// this many of those at once they are closed without one.
constexpr int kMaxRefusing = 256;
// RouteOf matches this prefix, File cuts it off and FileBase appends it to the origin, so the
// addresses in the answers lead back to the file route.
constexpr const char* kFilesPrefix = "/catalogue/files/";
// Up to this size Write copies the body behind the header to send both at once; a larger body is
// sent from where it lies.
constexpr size_t kCoalescedBody = 32 * 1024;

// A negative setting becomes zero, which is a deadline reached at once.
std::chrono::steady_clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::max(0.0, seconds)));
}

// Goes by the ending of the name alone; an unknown ending is announced as plain bytes.
std::string ContentTypeOf(std::string_view name) {
  auto ends = [&](std::string_view suffix) { return name.ends_with(suffix); };
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".json")) return "application/json";
  return "application/octet-stream";
}

// Without a question mark find returns npos and substr gives the whole target.
std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

std::string_view QueryOf(std::string_view target) {
  size_t mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

// The value of name=value in a query string, if present.
std::optional<std::string> Param(std::string_view target, std::string_view name) {
  // The first match wins and the value is not percent-decoded: in "a=1&a=2" the value of a is "1".
  // A name without an equals sign gives an empty string, which differs from the nullopt of an
  // absent name.
  std::string_view query = QueryOf(target);
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    size_t eq = pair.find('=');
    if (pair.substr(0, eq) == name) return std::string(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
  }
  return std::nullopt;
}

// stoll reads the leading number, so "12x" gives 12. Text without a number and values out of range
// make it throw, and the fallback is used.
long long NumberParam(std::string_view target, const char* name, long long fallback) {
  auto value = Param(target, name);
  if (!value) return fallback;
  try {
    return std::stoll(*value);
  } catch (...) {
    return fallback;
  }
}

// Works like NumberParam but takes fractions, so 0.5 and 1e2 are both read.
double SecondsParam(std::string_view target, const char* name, double fallback) {
  auto value = Param(target, name);
  if (!value) return fallback;
  try {
    return std::stod(*value);
  } catch (...) {
    return fallback;
  }
}

// The day and month names come from strftime, so they are the English ones HTTP wants as long as
// the program stays in the C locale.
std::string HttpDate(std::time_t time) {
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

std::optional<std::time_t> ParseHttpDate(const std::string& text) {
  std::tm parts{};
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
  // The whole text must match the one format; anything left over counts as no date.
  if (!end || *end != '\0') return std::nullopt;
  // Reads the parts as UTC, where mktime would shift them by the local time zone.
  return timegm(&parts);
}

// The Date header's text, made again only when the second changes.
const std::string& DateNow() {
  // One copy per thread, so no lock is needed. The returned reference holds its text until the
  // next call on the same thread.
  thread_local std::time_t second = 0;
  thread_local std::string text;
  std::time_t now = std::time(nullptr);
  if (now != second) {
    second = now;
    text = HttpDate(now);
  }
  return text;
}

// Whether an If-None-Match list names the entity tag (weak comparison, as for GET).
bool MatchesTag(std::string_view header, std::string_view etag) {
  // Drops the spaces and the weak mark, so W/"ab" and "ab" compare equal.
  auto strip = [](std::string_view tag) {
    while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
    while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    return tag;
  };
  while (!header.empty()) {
    size_t comma = header.find(',');
    std::string_view tag = strip(header.substr(0, comma));
    if (tag == "*" || tag == strip(etag)) return true;
    // Needed to end the loop: for the last item npos + 1 wraps to 0, and remove_prefix would leave
    // the header as it was.
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  return false;
}

// What a request is answered with. The body is a view, either of owned or of bytes that
// keep (an answer set) holds alive.
struct Reply {
  int status = 200;
  std::vector<std::pair<http::field, std::string>> headers;
  std::string owned;
  std::string_view body;
  std::shared_ptr<const void> keep;
  bool close = false;

  // The body views the reply's own string, so a Reply may only travel by the move operations
  // below, which set the view again.
  static Reply Text(int status, std::string text, const char* type = "text/plain") {
    Reply reply;
    reply.status = status;
    reply.owned = std::move(text);
    reply.body = reply.owned;
    reply.headers.emplace_back(http::field::content_type, type);
    return reply;
  }
  static Reply Json(int status, std::string text) { return Text(status, std::move(text), "application/json"); }
  // The wait is at least 1 second, so a rounded-down 0 does not invite the client back at once.
  static Reply RetryLater(int status, int seconds, const char* why) {
    Reply reply = Json(status, nlohmann::json{{"error", why}}.dump());
    reply.headers.emplace_back(http::field::retry_after, std::to_string(std::max(1, seconds)));
    return reply;
  }
  // The owned string may have moved with the reply; point the body at it again.
  Reply(Reply&& other) noexcept { *this = std::move(other); }
  Reply& operator=(Reply&& other) noexcept {
    // Compared before the move. A short string lives inside the object, so moving it changes its
    // address, and an unchanged view would point into the old reply. A body that belongs to an
    // answer set is kept as it is.
    bool ownsBody = other.body.data() == other.owned.data();
    status = other.status;
    headers = std::move(other.headers);
    owned = std::move(other.owned);
    body = ownsBody ? std::string_view(owned) : other.body;
    keep = std::move(other.keep);
    close = other.close;
    return *this;
  }
  Reply() = default;
};

// Counts a value up for as long as it lives.
class Held {
 public:
  explicit Held(std::atomic<long long>& count) : count(count) { ++count; }
  ~Held() { --count; }
  // Another holder may come or go right after the load, so this suits a hint such as when to trim
  // memory, not a decision that must stay true.
  bool Last() const { return count.load() == 1; }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  std::atomic<long long>& count;
};

}  // namespace

// One generation of the catalogue with its answers. Once published it is const and shared by
// pointer, so requests read it without a lock and the last holder frees it.
struct CatalogueServer::Loaded {
  std::unique_ptr<Catalogue> catalogue;
  std::shared_ptr<const AnswerSet> answers;
};

// Holds what runs between Start and Stop. The acceptor and the guards refer to a loop, so they
// have to go before the loops do; Stop clears them in that order.
struct CatalogueServer::Impl {
  using Request = http::request<http::string_body>;

  explicit Impl(CatalogueServer& server) : server(server) {}

  CatalogueServer& server;
  const Options& options() const { return server.options; }
  // One event loop per thread: a connection lives on one loop for its whole life, so
  // nothing of it is shared between threads and no loop's lock is contended.
  std::vector<std::unique_ptr<net::io_context>> loops;
  std::atomic<size_t> nextLoop{0};
  // Takes the loops in turn: with 4 of them the connections go to 0, 1, 2, 3 and 0 again. Needs at
  // least one loop, as the remainder would otherwise divide by zero.
  net::io_context& NextLoop() { return *loops[nextLoop++ % loops.size()]; }
  std::optional<net::ssl::context> tls;
  std::optional<tcp::acceptor> acceptor;
  std::vector<std::thread> threads;
  using Guard = net::executor_work_guard<net::io_context::executor_type>;
  std::vector<std::unique_ptr<Guard>> guards;
  // Both are asked with the client's address, and they are separate, so heavy collecting does not
  // use up the allowance for admin requests.
  std::unique_ptr<RateLimiter> adminLimit, collectLimit;
  std::unique_ptr<CauseLog> problems;
  std::unique_ptr<CatalogueWatcher> watcher;
  ServerMetrics metrics;
  // Connections over the limit that are being told so right now; kMaxRefusing bounds it.
  std::atomic<int> refusing{0};
  // Counts ended streams so that EventStream can hand memory back at each 1024th.
  std::atomic<long long> streamsClosed{0};

  // Writes to the log that Start creates, so it must not be called before that.
  void Problem(const std::string& cause, const std::string& detail = {}) { problems->Write(cause, detail); }

  net::awaitable<void> Accept();
  net::awaitable<void> Connection(tcp::socket socket, bool overLimit);
  template <class Stream>
  net::awaitable<void> Serve(Stream& stream, const std::string& client, bool overLimit);
  template <class Stream>
  net::awaitable<size_t> Write(Stream& stream, const Reply& reply, const Request& request, bool keepAlive,
                               beast::error_code& ec);
  template <class Stream>
  net::awaitable<int> EventStream(Stream& stream, const Request& request, const std::string& client);
  net::awaitable<Reply> Handle(const Request& request, const std::string& client, Route& route);
  net::awaitable<void> Stall(double seconds);

  static Route RouteOf(std::string_view path, const Options& options);
  size_t BodyLimit(Route route) const;
  Reply Api(const Request& request);
  Reply File(const Request& request);
  Reply Collect(const Request& request, const std::string& client);
  Reply AdminPush(const Request& request, const std::string& client);
  Reply Ready();
  void Log(const std::string& client, const std::string& method, const std::string& target, int status,
           size_t bytes, Clock::time_point started, const std::string& problem = {});
};

CatalogueServer::CatalogueServer() : impl(std::make_unique<Impl>(*this)) {}

CatalogueServer::~CatalogueServer() { Stop(); }

// Uses the port that was really bound, so with a system-chosen port the result is meaningful only
// after the bind in Start.
std::string CatalogueServer::Origin() const {
  return std::string(options.plainHttp ? "http://" : "https://") + options.host + ":" + std::to_string(port);
}

// Without a public address this contains the port, which is why the answers are built after
// binding and not before.
std::string CatalogueServer::FileBase() const {
  return options.publicBaseUrl.empty() ? Origin() + kFilesPrefix : options.publicBaseUrl;
}

const ServerMetrics& CatalogueServer::Metrics() const { return impl->metrics; }

void CatalogueServer::Record(const std::string& target) {
  if (!options.testHooks) return;  // a record of every request would grow for ever
  std::lock_guard lock(mutex);
  targets.push_back(target);
}

void CatalogueServer::CountIn() {
  // Handlers take this back with --inFlight when their reply is ready.
  int now = ++inFlight;
  int seen = maxInFlight.load();
  // A failed exchange reloads seen and the loop tests again, so when two threads arrive with 3 and
  // 4 the maximum ends at 4 in either order.
  while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
  }
}

std::vector<std::string> CatalogueServer::Targets() const {
  std::lock_guard lock(mutex);
  return targets;
}

std::vector<std::string> CatalogueServer::PostedBodies() const {
  std::lock_guard lock(mutex);
  return posted;
}

void CatalogueServer::ClearRecords() {
  {
    std::lock_guard lock(mutex);
    // A stalled handler noted the old number when it began and returns once it sees another.
    ++stallGeneration;
  }
  // Let the woken handlers and any request still being answered finish.
  for (int i = 0; i < 400 && inFlight.load() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The wait above lasts at most 400 × 5 ms = 2 s and runs without the lock, because stalled
  // handlers need the mutex to notice the new generation.
  std::lock_guard lock(mutex);
  targets.clear();
  posted.clear();
  // The maximum starts again from what is still running, not from zero.
  maxInFlight = inFlight.load();
}

// The lock covers only the copying of the pointer. The caller's copy then keeps that generation
// alive through a reload.
std::shared_ptr<const CatalogueServer::Loaded> CatalogueServer::Current() const {
  std::lock_guard lock(mutex);
  return loaded;
}

// Builds a new generation without touching the loaded one, so a failure changes nothing that is
// being served. The port must be known, since FileBase goes into the answers.
std::shared_ptr<const CatalogueServer::Loaded> CatalogueServer::Load(std::string& error) const {
  auto read = Catalogue::Load(options.catalogueFolder, error);
  if (!read) return nullptr;
  auto result = std::make_shared<Loaded>();
  result->catalogue = std::make_unique<Catalogue>(std::move(*read));
  AnswerSet::Settings settings;
  settings.gzipLevel = options.gzipLevel;
  settings.brotliQuality = options.brotliQuality;
  result->answers = AnswerSet::Build(*result->catalogue, FileBase(), settings);
  return result;
}

bool CatalogueServer::Reload(std::string& error) {
  if (options.catalogueFolder.empty()) {
    error = "no catalogue folder to reload";
    return false;
  }
  // Held for the whole rebuild, so two reloads run one after the other. The mutex that requests
  // use is taken only for the swap, and they go on being answered meanwhile.
  std::lock_guard one(reloadMutex);
  auto fresh = Load(error);
  if (!fresh) {
    ++impl->metrics.reloadsRefused;
    impl->Problem("catalogue reload refused, the loaded catalogue keeps serving", error);
    return false;
  }
  // Counted before the new answers are visible, so a client that sees them sees the count.
  ++impl->metrics.reloads;
  {
    std::lock_guard lock(mutex);
    // Requests that already took the old pointer finish with the old catalogue.
    loaded = std::move(fresh);
  }
  return true;
}

// Prepares everything that can fail before any loop thread is started, so a failure on the way
// only has to fill error and return false. The order matters: the problem log comes before the
// parts that report to it, and the port before the answers that contain it.
bool CatalogueServer::Start(const Options& startOptions, std::string& error) {
  options = startOptions;
  // Reads the caller's copy and writes the normal form into options, so the source is not
  // overwritten while it is read.
  if (!options.publicBaseUrl.empty() && !PublicAddress::Normalize(startOptions.publicBaseUrl, options.publicBaseUrl)) {
    error = "the public base URL is not an http:// or https:// address";
    return false;
  }
  Impl& s = *impl;
  auto sink = options.problemLog ? options.problemLog
                                 : [](const std::string& line) { std::fprintf(stderr, "catalogue-server: %s\n", line.c_str()); };
  // Made first because the bus, the store and the limits' checks further on all report through
  // Problem.
  s.problems = std::make_unique<CauseLog>(sink);
  s.adminLimit = std::make_unique<RateLimiter>(options.adminPerSecond, options.adminBurst);
  s.collectLimit = std::make_unique<RateLimiter>(options.collectPerSecond, options.collectBurst);
  PushSubscriber::Limits streamLimits{options.streamQueueMessages, options.streamQueueBytes};
  if (options.pushBus.empty()) {
    pushHub = std::make_unique<PushHub>(streamLimits);
  } else {
    if (!PushBusAddress::Check(options.pushBus)) {
      error = "the push bus address is not nats://HOST:PORT";
      return false;
    }
#ifdef NUMBRUSH_HAVE_NATS
    pushHub = NatsPushBus::Open(
        options.pushBus, streamLimits, [&s](int delivered) { s.metrics.pushesSent += delivered; },
        [&s](const std::string& line) { s.Problem(line); }, error);
    if (!pushHub) return false;
#else
    error = "this build has no NATS client for the push bus (install libnats-dev and build again)";
    return false;
#endif
  }

  if (!options.catalogueFolder.empty()) {
    // Checked before binding so that a broken catalogue fails fast; the answers need
    // the port and are built once it is known.
    auto read = Catalogue::Load(options.catalogueFolder, error);
    // This copy is only a test and is dropped at the end of the block; Load reads the folder again
    // after binding.
    if (!read) return false;
  }
  if (!options.eventsDatabase.empty()) {
    EventStore::Settings settings;
    settings.retentionDays = options.eventsRetentionDays;
    settings.queueEvents = options.eventsQueueEvents;
    // This callback and the next hold a reference to Impl, so the store must not call them once
    // Impl is gone.
    settings.problemLog = [&s](const std::string& line) { s.Problem(line); };
    settings.written = [&s](long long stored, long long repeats) {
      // Where the store queues its events, Collect leaves the counting to this callback, which
      // learns what was really written.
      s.metrics.eventsStored += stored;
      s.metrics.eventsDropped += repeats;
    };
    events = EventStore::Open(options.eventsDatabase, settings, error);
    if (!events) return false;
  }

  // A set count is taken as it is; otherwise the cores are clamped to 2 to 8, so 1 core gives 2
  // loops and 32 cores give 8.
  int count = options.threads > 0 ? options.threads
                                  : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 8);
  s.loops.clear();
  // The hint 1 tells Asio that a single thread runs this loop, which holds because each loop gets
  // exactly one thread below.
  for (int i = 0; i < count; ++i) s.loops.push_back(std::make_unique<net::io_context>(1));
  if (!options.plainHttp) {
    try {
      s.tls.emplace(net::ssl::context::tls_server);
      // Leaves TLS 1.2 and newer for clients to choose from.
      s.tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                         net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1 |
                         net::ssl::context::single_dh_use);
      // The file has to start with the server's own certificate, followed by the intermediate
      // ones.
      s.tls->use_certificate_chain_file(options.certificateFile);
      s.tls->use_private_key_file(options.keyFile, net::ssl::context::pem);
      // An idle stream then holds no TLS record buffers of OpenSSL's own.
      SSL_CTX_set_mode(s.tls->native_handle(), SSL_MODE_RELEASE_BUFFERS);
    } catch (const std::exception&) {
      error = "cannot use the certificate " + options.certificateFile + " with the key " + options.keyFile;
      return false;
    }
  }

  beast::error_code ec;
  tcp::resolver resolver(*s.loops[0]);
  // A port of 0 or less is passed as 0, which lets the system choose a free one; the real number
  // is read back after the bind.
  auto endpoints = resolver.resolve(options.host, std::to_string(std::max(0, options.port)),
                                    tcp::resolver::numeric_service, ec);
  if (ec || endpoints.empty()) {
    error = "cannot listen on " + options.host + ":" + std::to_string(options.port) + " (unknown address)";
    return false;
  }
  // Only the first address is used, so a host name with several addresses is served on one of
  // them.
  tcp::endpoint endpoint = *endpoints.begin();
  // Judged by the resolved address and not by the name, so "localhost" passes because it leads to
  // a loopback address.
  if (options.plainHttp && !endpoint.address().is_loopback() && !options.behindProxy) {
    error = "plain HTTP on " + options.host + " would be open to the network: serve on loopback, or say that a "
            "TLS-terminating proxy stands in front (behind proxy)";
    return false;
  }
  s.acceptor.emplace(*s.loops[0]);
  s.acceptor->open(endpoint.protocol(), ec);
  // Lets a restarted server bind while connections of the previous run still linger in TIME_WAIT.
  // From here each step runs only if the one before it worked, so the first failure reaches the
  // shared message below.
  if (!ec) s.acceptor->set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor->bind(endpoint, ec);
  if (!ec) s.acceptor->listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + options.host + ":" + std::to_string(options.port) + " (" + ec.message() + ")";
    s.acceptor.reset();
    return false;
  }
  // Has to be set before Load, which builds the file addresses from it.
  port = s.acceptor->local_endpoint().port();
  // Each connection holds a descriptor; past the process's limit new ones fail to be
  // accepted long before max-connections answers 503.
  if (rlimit limit{}; getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                      limit.rlim_cur < static_cast<rlim_t>(options.maxConnections) + 64)
    s.Problem("the descriptor limit is below max-connections",
              std::to_string(limit.rlim_cur) + " < " + std::to_string(options.maxConnections) + ": raise it (LimitNOFILE=)");

  if (!options.catalogueFolder.empty()) {
    // The socket already listens, but nothing accepts yet: clients that connect now wait in the
    // system's queue until Accept runs, and so do not meet a server without answers.
    auto first = Load(error);
    if (!first) {
      // Gives the address back, so that a failed start does not keep listening.
      s.acceptor.reset();
      port = 0;
      return false;
    }
    std::lock_guard lock(mutex);
    loaded = std::move(first);
  }
  // Started after the first load, so a change it reports replaces a catalogue that is already in
  // place.
  if (options.watchCatalogue && !options.catalogueFolder.empty()) {
    s.watcher = CatalogueWatcher::Start(options.catalogueFolder, [this] {
      std::string ignored;
      Reload(ignored);  // a refusal is logged by Reload
    }, error);
    if (!s.watcher) return false;
  }

  // This only queues the coroutine on the first loop; it begins when that loop's thread runs.
  net::co_spawn(s.acceptor->get_executor(), s.Accept(), net::detached);
  for (auto& loop : s.loops) {
    // Kept running while idle; Stop ends it.
    s.guards.push_back(std::make_unique<Impl::Guard>(loop->get_executor()));
    // The raw pointer stays valid because Stop joins the threads before it clears loops.
    s.threads.emplace_back([io = loop.get()] { io->run(); });
  }
  return true;
}

// Ends the parts in the order of their dependence: first whatever could start new work, then the
// streams and stalls that can end by themselves, then the loops and their threads. A second call
// finds no loops or threads left, so the destructor may follow an explicit Stop.
void CatalogueServer::Stop() {
  {
    std::lock_guard lock(mutex);
    // Stall looks at this between its short waits and returns.
    stopping = true;
  }
  Impl& s = *impl;
  // The watcher goes first because its callback calls Reload on this object.
  s.watcher.reset();
  // EventStream sees the closed hub, writes its last chunk and leaves; the loop below gives the
  // streams at most 50 × 2 ms = 100 ms for it.
  if (pushHub) pushHub->Close();
  if (!s.loops.empty()) {
    // Posted because the acceptor is used by the first loop's thread; closing it from here would
    // race with Accept.
    if (s.acceptor) net::post(s.acceptor->get_executor(), [&s] { s.acceptor->close(); });
    // Streams end and stalls wake by themselves within a few milliseconds; then every
    // connection still open (kept alive, or a slow client) is dropped.
    for (int i = 0; i < 50 && s.metrics.streams.load() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Makes run() return even though the guards still count as work.
    for (auto& loop : s.loops) loop->stop();
  }
  for (std::thread& thread : s.threads) thread.join();
  s.threads.clear();
  // No loop thread runs any more. Destroying the loops below runs the destructors of suspended
  // connections, among them Held and Unsubscribe, so metrics and pushHub must still exist at this
  // point.
  s.acceptor.reset();
  s.guards.clear();
  s.loops.clear();  // destroys every suspended connection
  // A queueing store writes what it acknowledged before the server goes.
  if (events && events->Queues()) events.reset();
}

// Without a hub, as before Start, nothing is delivered and the result is 0.
int CatalogueServer::Push(const std::string& data) {
  int delivered = pushHub ? pushHub->Broadcast(data) : 0;
  impl->metrics.pushesSent += delivered;
  return delivered;
}

int CatalogueServer::Subscribers() const { return pushHub ? pushHub->Count() : 0; }

// --- connections --------------------------------------------------------------------

net::awaitable<void> CatalogueServer::Impl::Accept() {
  net::steady_timer pause(co_await net::this_coro::executor);
  for (;;) {
    beast::error_code ec;
    // The accept runs on the first loop, but the new socket belongs to the next loop in turn, so
    // the work of the connection lands on that loop's thread.
    tcp::socket socket = co_await acceptor->async_accept(NextLoop(), net::redirect_error(net::use_awaitable, ec));
    // Closing the acceptor in Stop ends the wait with this error, and that ends the coroutine.
    if (ec == net::error::operation_aborted || !acceptor->is_open()) co_return;
    if (ec) {
      // Out of descriptors, most likely: wait for connections to close instead of
      // spinning on the same failure.
      Problem("cannot accept a connection", ec.message());
      pause.expires_after(std::chrono::milliseconds(50));
      co_await pause.async_wait(net::redirect_error(net::use_awaitable, ec));
      continue;
    }
    // With a limit of 100 open connections the 101st is over it. It is accepted all the same, so
    // that Serve can tell the client to come back.
    bool overLimit = metrics.connections.load() >= options().maxConnections;
    // Taken before the socket is moved from, because the order in which the arguments of the next
    // call are evaluated is not fixed.
    auto executor = socket.get_executor();
    net::co_spawn(executor, Connection(std::move(socket), overLimit), net::detached);
  }
}

net::awaitable<void> CatalogueServer::Impl::Connection(tcp::socket socket, bool overLimit) {
  // Counts the connection for as long as this coroutine lives, however it ends.
  Held open(metrics.connections);
  // The counter is raised only for a connection over the limit and has to be lowered on both ways
  // out, here and at the end. With 256 refusals under way the 257th is closed with nothing sent.
  if (overLimit && ++refusing > kMaxRefusing) {
    --refusing;
    co_return;
  }
  beast::error_code ec;
  // A client that has left already has no address and is logged as "-".
  auto remote = socket.remote_endpoint(ec);
  std::string client = ec ? std::string("-") : remote.address().to_string();
  // Small writes such as a pushed event go out at once instead of waiting to be joined with later
  // ones.
  socket.set_option(tcp::no_delay(true), ec);
  beast::tcp_stream tcpStream(std::move(socket));
  try {
    if (tls) {
      beast::ssl_stream<beast::tcp_stream> stream(std::move(tcpStream), *tls);
      // One deadline for the whole handshake. A connection that will be refused anyway gets just 2
      // seconds.
      beast::get_lowest_layer(stream).expires_after(Seconds(overLimit ? 2 : options().handshakeSeconds));
      co_await stream.async_handshake(net::ssl::stream_base::server, net::redirect_error(net::use_awaitable, ec));
      if (ec) {
        // A client that hangs up in the handshake is not worth a line; a timeout and a real
        // failure are logged under separate causes.
        if (ec != beast::error::timeout && ec != net::error::eof) Problem("TLS handshake failed", client + " " + ec.message());
        else if (ec == beast::error::timeout) Problem("TLS handshake not finished in time", client);
      } else {
        co_await Serve(stream, client, overLimit);
      }
    } else {
      co_await Serve(tcpStream, client, overLimit);
    }
  } catch (const std::exception& e) {
    // Caught here so that the log names the client and the refusing count below is still taken
    // back.
    Problem("connection ended", client + " " + e.what());
  }
  if (overLimit) --refusing;
}

template <class Stream>
net::awaitable<void> CatalogueServer::Impl::Serve(Stream& stream, const std::string& client, bool overLimit) {
  auto& lowest = beast::get_lowest_layer(stream);
  // Lives across requests because a read may already have brought in the start of the next one.
  beast::flat_buffer buffer;
  bool first = true;
  // One round per request: read the header, pick the route, read the body, answer, count and log.
  // A round ends the connection on an error, on a refusal, after a push stream, or when either
  // side does not want to keep it open.
  for (;;) {
    beast::error_code ec;
    http::request_parser<http::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(std::min<size_t>(options().maxHeaderBytes, UINT32_MAX)));
    // The general limit for now; the route that decides on a narrower one is known only after the
    // header.
    parser.body_limit(options().maxBodyBytes);
    // A new connection has the whole request time for its first request; a kept-alive
    // one must start its next request within the idle time.
    lowest.expires_after(Seconds(overLimit ? 2 : first ? options().requestSeconds : options().idleSeconds));
    co_await http::async_read_header(stream, buffer, parser, net::redirect_error(net::use_awaitable, ec));
    // Taken after the header has come, so the time a kept-alive connection spent idle is not
    // counted as request time.
    Clock::time_point started = Clock::now();
    Route route = Route::Other;
    if (!ec) {
      route = RouteOf(PathOf(parser.get().target()), options());
      parser.body_limit(BodyLimit(route));
      // The body gets a fresh deadline, whatever the header took.
      lowest.expires_after(Seconds(overLimit ? 2 : options().requestSeconds));
      if (!parser.is_done() && !overLimit && beast::iequals(parser.get()[http::field::expect], "100-continue")) {
        // The client waits for this before it sends its body (curl does for big posts).
        static const std::string proceed = "HTTP/1.1 100 Continue\r\n\r\n";
        co_await net::async_write(stream, net::buffer(proceed), net::redirect_error(net::use_awaitable, ec));
      }
      // A request without a body is complete after its header, and then there is nothing more to
      // read.
      if (!ec && !parser.is_done())
        co_await http::async_read(stream, buffer, parser, net::redirect_error(net::use_awaitable, ec));
    }
    if (ec) {
      // Ordinary ways for a client to leave, which get neither an answer nor a log line.
      if (ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::connection_reset ||
          ec == net::ssl::error::stream_truncated || ec == net::error::operation_aborted)
        co_return;
      if (ec == beast::error::timeout) {
        // A new connection that never sent a byte is let go without a line.
        if (!first || parser.got_some()) Problem("slow client dropped", client);
        co_return;
      }
      // The request cannot be understood: one answer and one log line for all of it.
      int status = ec == http::error::header_limit ? 431 : ec == http::error::body_limit ? 413 : 400;
      Reply reply = Reply::Text(status, status == 431   ? "request headers too large"
                                        : status == 413 ? "request body too large"
                                                        : "malformed request");
      // Write needs a request for its version and for the HEAD test. This blank one is not a HEAD,
      // so the error text is sent.
      Request none;
      // Kept apart from ec, whose parse error is still needed for the log line below.
      beast::error_code writeError;
      size_t bytes = co_await Write(stream, reply, none, false, writeError);
      metrics.CountRequest(route, status, std::chrono::duration<double>(Clock::now() - started).count());
      // Before the header is complete the method and target may be cut short, so "-" is logged for
      // both.
      std::string method = parser.is_header_done() ? std::string(parser.get().method_string()) : "-";
      std::string target = parser.is_header_done() ? std::string(parser.get().target()) : "-";
      Log(client, method, target, status, bytes, started, ec.message());
      co_return;
    }
    Request request = parser.release();
    std::string target(request.target());
    std::string method(request.method_string());
    bool keepAlive = request.keep_alive() && !overLimit;
    // The request has been read in full by now, so the 503 answers it properly and the log line
    // can name its target.
    if (overLimit) {
      ++metrics.refusedOverLimit;
      Problem("connection refused over the connection limit", client);
      Reply reply = Reply::RetryLater(503, 1, "too many connections");
      size_t bytes = co_await Write(stream, reply, request, false, ec);
      metrics.CountRequest(route, 503, std::chrono::duration<double>(Clock::now() - started).count());
      Log(client, method, target, 503, bytes, started);
      co_return;
    }
    // A stream takes over the connection until it ends, so no further request is read from it.
    // Other methods on this path go on to Handle, which answers 405.
    if (route == Route::PushStream && request.method() == http::verb::get) {
      int status = co_await EventStream(stream, request, client);
      metrics.CountRequest(route, status, std::chrono::duration<double>(Clock::now() - started).count());
      Log(client, method, target, status, 0, started);
      co_return;
    }
    Reply reply = co_await Handle(request, client, route);
    // The reply stays in this frame until the write is over, which keeps the bytes its body points
    // at alive.
    size_t bytes = co_await Write(stream, reply, request, keepAlive && !reply.close, ec);
    metrics.CountRequest(route, reply.status, std::chrono::duration<double>(Clock::now() - started).count());
    Log(client, method, target, reply.status, bytes, started, ec ? ec.message() : std::string());
    if (ec || !keepAlive || reply.close) co_return;
    // From here on the idle time applies to the wait for the next header.
    first = false;
  }
}

template <class Stream>
net::awaitable<size_t> CatalogueServer::Impl::Write(Stream& stream, const Reply& reply, const Request& request,
                                                    bool keepAlive, beast::error_code& ec) {
  // Beast writes HTTP/1.1 as 11, which stands in when the request has no version.
  http::response<http::span_body<const char>> response{static_cast<http::status>(reply.status), request.version() ? request.version() : 11};
  response.set(http::field::date, DateNow());
  for (const auto& [name, value] : reply.headers) response.set(name, value);
  response.body() = boost::beast::span<const char>(reply.body.data(), reply.body.size());
  response.keep_alive(keepAlive);
  // Sets Content-Length from the body, which is why a HEAD answer also states the size although
  // only its header is sent.
  response.prepare_payload();
  // One deadline for the whole reply, not for each piece of it, so a client that reads very slowly
  // is cut off.
  beast::get_lowest_layer(stream).expires_after(Seconds(options().writeSeconds));
  if (request.method() == http::verb::head) {
    http::response_serializer<http::span_body<const char>> serializer{response};
    co_await http::async_write_header(stream, serializer, net::redirect_error(net::use_awaitable, ec));
    co_return 0;
  }
  if (reply.body.size() <= kCoalescedBody) {
    // Header and body in one buffer: one TLS record and one send instead of two.
    std::ostringstream text;
    // Writes the status line, the fields and the blank line after them, so the body can follow
    // directly.
    text << response.base();
    std::string bytes = std::move(text).str();
    bytes.append(reply.body);
    co_await net::async_write(stream, net::buffer(bytes), net::redirect_error(net::use_awaitable, ec));
    co_return ec ? 0 : reply.body.size();
  }
  // Header and body are sent without joining them, which spares a copy of a large body.
  co_await http::async_write(stream, response, net::redirect_error(net::use_awaitable, ec));
  co_return ec ? 0 : reply.body.size();
}

template <class Stream>
net::awaitable<int> CatalogueServer::Impl::EventStream(Stream& stream, const Request& request,
                                                       const std::string& client) {
  beast::error_code ec;
  // Checked before subscribing, so a refused client never takes a place in the hub.
  if (metrics.streams.load() >= options().maxStreams) {
    ++metrics.refusedOverLimit;
    Problem("push stream refused over the stream limit", client);
    // The temporary reply lives until the awaited call has ended, so the reference Write holds
    // stays valid.
    co_await Write(stream, Reply::RetryLater(503, 5, "too many streams"), request, false, ec);
    co_return 503;
  }
  server.Record(std::string(request.target()));
  Held open(metrics.streams);
  std::shared_ptr<PushSubscriber> subscriber = server.pushHub->Subscribe();
  // Unsubscribes on every way out, also when Stop destroys the coroutine while it is suspended.
  struct Unsubscribe {
    PushChannel& hub;
    std::shared_ptr<PushSubscriber> subscriber;
    ~Unsubscribe() { hub.Unsubscribe(subscriber); }
  } unsubscribe{*server.pushHub, subscriber};

  auto executor = co_await net::this_coro::executor;
  // Shared so that the callbacks below can hold weak pointers and find out whether the stream
  // still exists.
  auto timer = std::make_shared<net::steady_timer>(executor);
  auto clientGone = std::make_shared<bool>(false);
  std::weak_ptr<net::steady_timer> weakTimer = timer;
  // A push may come from another thread, so the wake does not touch the timer but posts to this
  // stream's own loop. Cancelling the timer ends the wait below, and a wake that comes after the
  // stream has gone does nothing.
  subscriber->SetWake([executor, weakTimer] {
    net::post(executor, [weakTimer] {
      if (auto t = weakTimer.lock()) t->cancel();
    });
  });

  auto& lowest = beast::get_lowest_layer(stream);
  // Nothing is read on a stream; the socket turning readable means the client closed
  // it (or sent something it should not), so the stream ends at once instead of at the
  // next failed write. A readiness report with nothing to read is spurious (left from
  // the request's reads) and the wait is armed again. The handler runs on the stream's
  // loop and touches the socket only while the stream is still active.
  auto active = std::make_shared<bool>(true);
  // The function holds only a weak pointer to itself; a shared one would form a cycle and never be
  // freed.
  auto arm = std::make_shared<std::function<void()>>();
  *arm = [&socket = lowest.socket(), active, clientGone, weakTimer, weakArm = std::weak_ptr(arm)] {
    socket.async_wait(tcp::socket::wait_read, [&socket, active, clientGone, weakTimer, weakArm](beast::error_code waited) {
      if (waited == net::error::operation_aborted || !*active) return;
      char peek;
      // Looks without taking the byte and without blocking. 0 means the client has closed, a
      // positive count means it sent something, and both end the stream.
      ssize_t n = recv(socket.native_handle(), &peek, 1, MSG_PEEK | MSG_DONTWAIT);
      if (!waited && n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (auto again = weakArm.lock()) (*again)();
        return;
      }
      *clientGone = true;
      // Wakes the loop below, which then sees clientGone and leaves without waiting for the
      // heartbeat.
      if (auto t = weakTimer.lock()) t->cancel();
    });
  };
  (*arm)();

  // The size line that opens an HTTP chunk, in hex: 26 bytes give "1a" and a line end.
  auto chunk = [](size_t size) {
    char text[24];
    std::snprintf(text, sizeof text, "%zx\r\n", size);
    return std::string(text);
  };
  // The first event tells the client its token; it is sent together with the header, before any
  // pushed message.
  std::string first = "event: token\ndata: " + subscriber->Token() + "\n\n";
  // Written by hand because the body has no length and goes on in chunks. X-Accel-Buffering asks
  // an nginx in front to pass events on at once.
  std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
      "X-Accel-Buffering: no\r\nTransfer-Encoding: chunked\r\n\r\n" +
      chunk(first.size()) + first + "\r\n";
  lowest.expires_after(Seconds(options().writeSeconds));
  co_await net::async_write(stream, net::buffer(head), net::redirect_error(net::use_awaitable, ec));

  const std::string heartbeat = ": keep-alive\n\n";
  const std::string lineEnd = "\r\n";
  // Each round sends either the waiting messages or a heartbeat. The stream ends on a failed
  // write, when the client leaves, or when the subscriber is closed.
  while (!ec && !*clientGone && !subscriber->Closed()) {
    bool beat = false;
    // A message that came while the last write was running found no wait to cancel, so the queue
    // is looked at before waiting; otherwise it would lie there until the next heartbeat.
    if (!subscriber->HasPending()) {
      // At least 0.05 s, so a setting of 0 does not turn the heartbeat into a busy loop.
      timer->expires_after(Seconds(std::max(0.05, options().keepAliveSeconds)));
      beast::error_code waited;
      co_await timer->async_wait(net::redirect_error(net::use_awaitable, waited));
      if (*clientGone || subscriber->Closed()) break;
      // No error means the time ran out and a heartbeat is due; a cancelled wait means something
      // woke the stream.
      beat = !waited;
    }
    std::vector<PushSubscriber::Message> messages = subscriber->TakeAll();
    // Woken with nothing to send, for example by a wake whose message went out in the round
    // before.
    if (messages.empty() && !beat) continue;
    // All waiting messages share one chunk, so the sizes are added first: messages of 10 and 20
    // bytes are announced as "1e".
    size_t size = messages.empty() ? heartbeat.size() : 0;
    for (const auto& message : messages) size += message->size();
    std::string prefix = chunk(size);
    // These buffers only point at the bytes; prefix and messages stay in this round until the
    // write is done.
    std::vector<net::const_buffer> buffers{net::buffer(prefix)};
    if (messages.empty()) buffers.push_back(net::buffer(heartbeat));
    for (const auto& message : messages) buffers.push_back(net::buffer(*message));
    buffers.push_back(net::buffer(lineEnd));
    lowest.expires_after(Seconds(options().writeSeconds));
    co_await net::async_write(stream, buffers, net::redirect_error(net::use_awaitable, ec));
  }
  // Asked after the loop because an overflow shows up there only as an ended stream.
  if (subscriber->Overflowed()) {
    ++metrics.subscribersDropped;
    Problem("push stream dropped: its client fell behind", client);
  }
  if (!ec && !*clientGone) {
    // The hub closed (the server stops) or dropped this stream: end it properly.
    static const std::string last = "0\r\n\r\n";
    // A short deadline, so that a client which no longer reads cannot hold up the end.
    lowest.expires_after(std::chrono::seconds(1));
    co_await net::async_write(stream, net::buffer(last), net::redirect_error(net::use_awaitable, ec));
  }
  *active = false;
  // Ends the readiness wait. Its handler then sees the abort or the cleared flag and leaves the
  // socket alone, which is gone soon after.
  lowest.socket().cancel(ec);
  // Freed memory stays with the allocator's arenas until it is handed back; after a
  // crowd leaves, that would keep the peak for good.
  if (open.Last() || ++streamsClosed % 1024 == 0) malloc_trim(0);
  // The header with 200 was sent long ago, so this is the status to count, whatever ended the
  // stream.
  co_return 200;
}

// --- requests -----------------------------------------------------------------------

Route CatalogueServer::Impl::RouteOf(std::string_view path, const Options& options) {
  if (path == "/catalogue/api.php" || path == "/catalogue-test/api.php") return Route::Api;
  if (path.starts_with(kFilesPrefix)) return Route::Files;
  // The configured paths are compared whole and ahead of the fixed ones below, so a collect path
  // set to /metrics would hide the metrics page.
  if (path == options.collectPath) return Route::Collect;
  if (path == options.pushPath) return Route::PushStream;
  if (path == options.adminPushPath) return Route::AdminPush;
  // Without test hooks these paths fall through and end as 404.
  if (options.testHooks && path.starts_with("/test/")) return Route::Test;
  if (path == "/healthz" || path == "/readyz" || path == "/metrics") return Route::Operations;
  return Route::Other;
}

size_t CatalogueServer::Impl::BodyLimit(Route route) const {
  switch (route) {
    // The smaller limit wins, so maxBodyBytes can lower the limit of a route but not raise it.
    case Route::Collect: return std::min(options().maxBodyBytes, CollectBatch::kMaxBodyBytes);
    case Route::AdminPush: return std::min(options().maxBodyBytes, kMaxAdminBody);
    case Route::Test: return options().maxBodyBytes;
    default: return 0;  // nothing else takes a body
  }
}

// Waits in steps of at most 5 ms and looks at the shared state between them, so ClearRecords and
// Stop can end it without reaching its timer. Requests above kMaxStallSeconds are cut to it, and
// negative ones return at once.
net::awaitable<void> CatalogueServer::Impl::Stall(double seconds) {
  int generation;
  {
    std::lock_guard lock(server.mutex);
    generation = server.stallGeneration;
  }
  net::steady_timer timer(co_await net::this_coro::executor);
  auto deadline = Clock::now() + Seconds(std::clamp(seconds, 0.0, kMaxStallSeconds));
  for (;;) {
    {
      // The lock sits in its own block, so it is released before the coroutine suspends; a mutex
      // held over the wait would block the other handlers.
      std::lock_guard lock(server.mutex);
      if (server.stopping || server.stallGeneration != generation) co_return;
    }
    auto now = Clock::now();
    if (now >= deadline) co_return;
    // The last step is only what remains: 12 ms are waited as 5, 5 and 2.
    timer.expires_after(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(5)));
    beast::error_code ec;
    co_await timer.async_wait(net::redirect_error(net::use_awaitable, ec));
  }
}

net::awaitable<Reply> CatalogueServer::Impl::Handle(const Request& request, const std::string& client, Route& route) {
  // A copy in the coroutine's frame, because path is a view into it and is used after suspensions.
  const std::string target(request.target());
  const std::string_view path = PathOf(target);
  const http::verb method = request.method();
  const bool get = method == http::verb::get || method == http::verb::head;
  auto wrongMethod = [](const char* allowed) {
    Reply reply = Reply::Text(405, "method not allowed");
    reply.headers.emplace_back(http::field::allow, allowed);
    return reply;
  };

  switch (route) {
    case Route::Api:
    case Route::Files: {
      if (!get) co_return wrongMethod("GET, HEAD");
      server.Record(target);
      // Covers the making of the reply only; sending it happens later in Serve and is not counted.
      server.CountIn();
      Reply reply = route == Route::Api ? Api(request) : File(request);
      --server.inFlight;
      co_return reply;
    }
    case Route::Collect:
      server.Record(target);
      // A GET only asks whether events can be taken. It stores nothing and does not pass the rate
      // limit in Collect.
      if (get) {
        co_return Reply::Json(server.events ? 200 : 503,
                              server.events ? R"({"status":"Available"})" : R"({"status":"NoDatabase"})");
      }
      if (method != http::verb::post) co_return wrongMethod("GET, POST");
      co_return Collect(request, client);
    case Route::PushStream:
      // Serve has already taken the GET requests of this path, so another method has arrived here.
      co_return wrongMethod("GET");
    case Route::AdminPush:
      server.Record(target);
      if (method != http::verb::post) co_return wrongMethod("POST");
      co_return AdminPush(request, client);
    case Route::Operations:
      if (!get) co_return wrongMethod("GET, HEAD");
      if (path == "/healthz") co_return Reply::Json(200, R"({"status":"ok"})");
      if (path == "/readyz") co_return Ready();
      // These two figures are read from their owners when the page is asked for, not kept up to
      // date in between.
      if (server.pushHub) metrics.pushesUndelivered = server.pushHub->Undelivered();
      if (server.events) metrics.eventsQueued = server.events->Queued();
      co_return Reply::Text(200, metrics.Text(), "text/plain; version=0.0.4");
    case Route::Test: {
      server.Record(target);
      server.CountIn();
      Reply reply = Reply::Text(404, "not found");
      if (path == "/test/stall" && get) {
        // Without a number it stalls for 60 seconds.
        co_await Stall(SecondsParam(target, "seconds", 60));
        reply = Reply::Text(200, "stalled");
      } else if (path == "/test/status" && get) {
        // Keeps the code within three digits that HTTP knows: 42 becomes 100 and 900 becomes 599.
        int code = static_cast<int>(std::clamp(NumberParam(target, "code", 500), 100LL, 599LL));
        // 1xx, 204 and 304 carry no body.
        bool bodiless = code < 200 || code == 204 || code == 304;
        // Beast throws when a body is prepared for one of these statuses, so the text is left out.
        reply = Reply::Text(code, bodiless ? "" : "status " + std::to_string(code));
      } else if (path == "/test/body" && get) {
        auto size = static_cast<size_t>(std::clamp<long long>(NumberParam(target, "bytes", 0), 0, kMaxTestBody));
        reply = Reply::Text(200, std::string(size, 'x'));
      } else if (path == "/test/picture" && get) {
        auto size = static_cast<size_t>(std::clamp<long long>(NumberParam(target, "bytes", 0), 0, kMaxTestBody));
        // A size below the smallest picture PaddedPng makes is raised to it, so 0 still gives a
        // picture.
        reply = Reply::Text(200, PaddedPng::Make(std::max(size, PaddedPng::kMinimumSize)), "image/png");
      } else if (path == "/test/form" && method == http::verb::post) {
        {
          std::lock_guard lock(server.mutex);
          server.posted.push_back(request.body());
        }
        reply = Reply::Json(200, R"({"ok":true})");
      }
      // ClearRecords waits for this count to reach zero, so it has to fall after a stall that was
      // cut short as well.
      --server.inFlight;
      co_return reply;
    }
    default:
      co_return Reply::Text(404, "not found");
  }
}

Reply CatalogueServer::Impl::Api(const Request& request) {
  // Taken once, so the lookup, the search and the body all come from the same generation.
  auto current = server.Current();
  const AnswerSet::Answer* answer = current ? current->answers->Find(QueryOf(request.target())) : nullptr;
  // A prepared answer comes first and a search is tried only when there is none. A search result
  // is made for this request and is sent plain, without a tag. Only when both fail is the query
  // unknown.
  if (!answer && current)
    if (auto found = SearchAnswer::Reply(current->answers, QueryOf(request.target()))) return Reply::Json(200, std::move(*found));
  if (!answer) return Reply::Json(400, R"({"error":"unknown query"})");
  AnswerSet::Encoding encoding = AnswerSet::Choose(*answer, request[http::field::accept_encoding]);
  // The tag differs by encoding, so a client's gzip copy is not confirmed as its brotli one.
  std::string etag = answer->ETag(encoding);
  Reply reply;
  // Set before the tag is compared, so a 304 carries the same caching headers as the full answer.
  reply.headers = {{http::field::vary, "Accept-Encoding"},
                   {http::field::cache_control, options().answersCacheControl},
                   {http::field::etag, etag}};
  if (auto match = request.find(http::field::if_none_match);
      match != request.end() && MatchesTag(match->value(), etag)) {
    reply.status = 304;
    return reply;
  }
  reply.headers.emplace_back(http::field::content_type, "application/json");
  if (encoding != AnswerSet::Encoding::Identity)
    reply.headers.emplace_back(http::field::content_encoding, encoding == AnswerSet::Encoding::Brotli ? "br" : "gzip");
  // Nothing is copied: the view points into the snapshot, and keep holds that snapshot until the
  // reply is sent, even if a reload comes in between.
  reply.body = answer->Body(encoding);
  reply.keep = current;
  return reply;
}

Reply CatalogueServer::Impl::File(const Request& request) {
  // The route was chosen by this very prefix, so the path is long enough for the cut.
  std::string_view reference = PathOf(request.target()).substr(std::string_view(kFilesPrefix).size());
  auto current = server.Current();
  // The reference is not percent-decoded. A percent sign is not an allowed character, so an
  // encoded name is answered with 404 like an unknown one.
  if (!current || !Catalogue::IsValidReference(reference)) return Reply::Text(404, "not found");
  std::string path = current->catalogue->Folder() + "/" + std::string(reference);
  // Opened once and read through the same descriptor, so the validators describe the
  // very bytes sent.
  struct File {
    int fd;
    ~File() {
      // Closes the file on each of the returns below.
      if (fd >= 0) close(fd);
    }
  } file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat info {};
  if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return Reply::Text(404, "not found");
  char etag[64];
  // Size and modification time in hex, the time in nanoseconds, so a file rewritten at the same
  // size gets a new tag: one of 255 bytes starts with "ff-".
  std::snprintf(etag, sizeof etag, "\"%llx-%llx\"", static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ull +
                    static_cast<unsigned long long>(info.st_mtim.tv_nsec));
  Reply reply;
  reply.headers = {{http::field::etag, etag},
                   {http::field::last_modified, HttpDate(info.st_mtim.tv_sec)},
                   {http::field::cache_control, options().filesCacheControl}};
  // If-None-Match decides when present; If-Modified-Since only without it.
  if (auto match = request.find(http::field::if_none_match); match != request.end()) {
    if (MatchesTag(match->value(), etag)) {
      reply.status = 304;
      return reply;
    }
  } else if (auto since = request.find(http::field::if_modified_since); since != request.end()) {
    auto time = ParseHttpDate(std::string(since->value()));
    // HTTP dates have whole seconds, so the file's fraction is left out of the comparison. A date
    // that cannot be read is ignored and the file is sent.
    if (time && info.st_mtim.tv_sec <= *time) {
      reply.status = 304;
      return reply;
    }
  }
  reply.owned.resize(static_cast<size_t>(info.st_size));
  size_t got = 0;
  while (got < reply.owned.size()) {
    // pread may return less than asked for, so the loop goes on from where it stopped.
    ssize_t n = pread(file.fd, reply.owned.data() + got, reply.owned.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // Should the file have become shorter since fstat, the body shrinks to what was read, and the
  // Content-Length made from it still fits.
  reply.owned.resize(got);
  reply.body = reply.owned;
  reply.headers.emplace_back(http::field::content_type, ContentTypeOf(reference));
  return reply;
}

Reply CatalogueServer::Impl::Collect(const Request& request, const std::string& client) {
  // A result other than 0 is the wait in seconds, which goes to the client in Retry-After. Asked
  // before the body is parsed, so a refused request costs little.
  if (int wait = collectLimit->Take(client)) {
    ++metrics.refusedOverLimit;
    Problem("collect requests over the rate limit", client);
    return Reply::RetryLater(429, wait, "too many requests");
  }
  if (!server.events) return Reply::Json(503, R"({"error":"no events database"})");
  std::string problem;
  std::optional<CollectBatch> batch = CollectBatch::Parse(request.body(), problem);
  if (!batch) return Reply::Json(400, nlohmann::json{{"error", problem}}.dump());
  // Gives the number of events taken, kQueueFull, or another negative number for a failure; the
  // queue is tested first because it has its own answer.
  int added = server.events->Append(batch->clientId, batch->events);
  if (added == EventStore::kQueueFull) {
    // Nothing of the batch is taken; the game's client sends it again after the wait.
    Problem("the events queue is full (the events database is away or slow)");
    return Reply::RetryLater(503, 5, "the events queue is full");
  }
  if (added < 0) {
    // The whole batch counts as dropped, since none of it was reported as taken.
    metrics.eventsDropped += static_cast<long long>(batch->events.size());
    Problem("the events database refused a batch");
    return Reply::Json(500, R"({"error":"the events database refused the batch"})");
  }
  // A store that does not queue knows its result now: of 10 events with 8 added, 2 count as
  // dropped. One that queues reports later, through the callback set in Start.
  if (!server.events->Queues()) {
    metrics.eventsStored += added;
    metrics.eventsDropped += static_cast<long long>(batch->events.size()) - added;
  }
  Reply reply;
  reply.status = 204;
  return reply;
}

Reply CatalogueServer::Impl::AdminPush(const Request& request, const std::string& client) {
  // The rate comes first, so a loop of guessed keys is slowed before any is compared.
  if (int wait = adminLimit->Take(client)) {
    ++metrics.refusedOverLimit;
    Problem("admin requests over the rate limit", client);
    return Reply::RetryLater(429, wait, "too many requests");
  }
  const std::string_view header = request[http::field::authorization];
  const std::string_view prefix = "Bearer ";
  // With no key configured every request is refused. Without that first test, an empty key after
  // "Bearer " could match the empty setting.
  bool allowed = !options().adminKey.empty() && header.starts_with(prefix) &&
                 SecretCompare::Equal(header.substr(prefix.size()), options().adminKey);
  if (!allowed) {
    Problem("admin request without the admin key", client);  // never the key presented
    Reply reply = Reply::Json(401, R"({"error":"unauthorized"})");
    reply.headers.emplace_back(http::field::www_authenticate, "Bearer");
    return reply;
  }
  std::string problem;
  std::optional<std::string> data = CollectBatch::PushData(request.body(), problem);
  if (!data) {
    Problem("malformed push message", client + " " + problem);
    return Reply::Json(400, nlohmann::json{{"error", problem}}.dump());
  }
  // The answer is 200 even when nobody listens; delivered is then 0.
  return Reply::Json(200, nlohmann::json{{"delivered", server.Push(*data)}}.dump());
}

// A part that is not configured counts as ready, so a server without an events database can still
// answer 200. One configured part that is not ready makes it 503, and the body tells which. "push"
// appears only where a bus is set.
Reply CatalogueServer::Impl::Ready() {
  bool catalogueReady = options().catalogueFolder.empty() || server.Current() != nullptr;
  bool eventsReady = options().eventsDatabase.empty() || (server.events && server.events->Writable());
  nlohmann::json body = {{"catalogue", catalogueReady}, {"events", eventsReady}};
  bool pushReady = true;
  if (!options().pushBus.empty()) {
    pushReady = server.pushHub && server.pushHub->Ready();
    body["push"] = pushReady;
  }
  return Reply::Json(catalogueReady && eventsReady && pushReady ? 200 : 503, body.dump());
}

void CatalogueServer::Impl::Log(const std::string& client, const std::string& method, const std::string& target,
                                int status, size_t bytes, Clock::time_point started, const std::string& problem) {
  if (!options().requestLog) return;
  AccessLog::Entry entry;
  entry.time = std::chrono::system_clock::now();
  entry.client = client;
  entry.method = method;
  entry.target = target;
  entry.status = status;
  entry.bytes = bytes;
  // Measured after the reply was written, so the time includes sending it.
  entry.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  entry.problem = problem;
  // Called on the thread of the connection's loop, so with several loops the receiver must allow
  // calls at the same time.
  options().requestLog(AccessLog::Line(entry));
}

}  // namespace catalogue
