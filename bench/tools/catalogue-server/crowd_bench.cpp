// bench_catalogue_crowd [--streams N] [--rate R] [--seconds S] [--artworks A]
// bench_catalogue_crowd --make-catalogue DIR [--artworks A]   (the fixture alone)
//   --plain 1 runs the server with --plain-http (behind a TLS-terminating proxy) instead.
//   Runs numbrush-catalogue-server (the built program, as operators run it) on a
//   catalogue of A artworks on loopback, then in one run: opens N push streams and
//   keeps them open, sends catalogue queries at R a second for S seconds from eight
//   kept-alive connections and reports their latency, pushes one message to every
//   stream and reports how long until the last one has it, and reports the server's
//   memory per open stream (resident size before and after) and after they close.
//   The process's descriptor limit is raised here, for both sides.
#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <httplib.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/tools/catalogue-server/big_catalogue.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string kAdminKey = "b0a7c3d9e1f2a4b6c8d0e2f4a6b8c0d2e4f6a8b0c2d4e6f8a0b2c4d6e8f0a2b4";

// One client connection, plain when ssl is null. main sizes the vector of these once, so an index
// or reference to an element stays valid for the threads that share it. The reader thread sets
// got, so a stream is counted once however much it receives.
struct Stream {
  int fd = -1;
  SSL* ssl = nullptr;
  bool got = false;
};

// Resident memory from the VmRSS line of the process's status file. atol skips the blanks after
// the six-character label and stops before the unit. Gives -1 when the process is gone or the line
// is absent.
long RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Takes its own copy because it sorts. The index is p times the count, cut down and held to the
// last element: of 10 values, p 0.5 picks index 5, and p 1.0 would give 10 but is held to 9, the
// maximum.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  return values[index];
}

// Zero or less means closed, failed or, once the socket is non-blocking, nothing to read yet;
// callers stop reading on all three.
int Read(Stream& stream, char* buffer, int size) {
  if (stream.ssl) return SSL_read(stream.ssl, buffer, size);
  return static_cast<int>(recv(stream.fd, buffer, static_cast<size_t>(size), 0));
}

// MSG_NOSIGNAL covers only the plain path. SSL_write has no such flag, so the TLS path needs the
// SIGPIPE setting in main.
int Write(Stream& stream, const std::string& bytes) {
  if (stream.ssl) return SSL_write(stream.ssl, bytes.data(), static_cast<int>(bytes.size()));
  return static_cast<int>(send(stream.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL));
}

// context null: plain TCP.
bool OpenStream(SSL_CTX* context, int port, Stream& stream) {
  stream.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (stream.fd < 0 || connect(stream.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
  // The handshake runs while the socket still blocks, so one SSL_connect call finishes or fails
  // it. The context demands a verified peer, so a certificate not signed by the run's own CA ends
  // here.
  if (context) {
    stream.ssl = SSL_new(context);
    SSL_set_fd(stream.ssl, stream.fd);
    SSL_set1_host(stream.ssl, "127.0.0.1");
    if (SSL_connect(stream.ssl) != 1) return false;
  }
  const std::string request = "GET /push/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
  if (Write(stream, request) <= 0) return false;
  std::string seen;
  char buffer[4096];
  // The stream counts as open only when the server's token event has come, not when the request is
  // sent. The search covers all bytes so far, because the marker may be split between two reads.
  while (seen.find("event: token") == std::string::npos) {
    int n = Read(stream, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
  }
  // From here on the reader thread drains many streams in turn, and a blocking read on an idle one
  // would hold up the rest.
  fcntl(stream.fd, F_SETFL, fcntl(stream.fd, F_GETFL) | O_NONBLOCK);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int streams = 10000, rate = 1000, artworks = 10000;
  double seconds = 10;
  std::string makeOnly;
  bool plain = false;
  // Options come as name and value pairs, which is why the plain switch needs its 1. A last name
  // without a value is skipped, and so is an unknown pair.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    if (name == "--make-catalogue") makeOnly = argv[i + 1];
    if (name == "--plain") plain = std::atoi(argv[i + 1]) != 0;
    if (name == "--streams") streams = std::atoi(argv[i + 1]);
    else if (name == "--rate") rate = std::atoi(argv[i + 1]);
    else if (name == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (name == "--artworks") artworks = std::atoi(argv[i + 1]);
  }
  if (!makeOnly.empty()) {
    std::string error;
    if (servebench::BigCatalogue::Make(makeOnly, artworks, 200, error)) return 0;
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return 1;
  }
  // A write to a stream the server has closed then returns an error instead of ending the bench.
  // An ignored signal stays ignored across execv, so the server starts with the same setting.
  signal(SIGPIPE, SIG_IGN);
  // Both sides hold one descriptor per stream.
  rlimit limit{};
  // The soft limit goes up to the hard one before the fork, because the server inherits it. The
  // 200 spare descriptors cover everything besides the streams: 10000 streams need a limit of at
  // least 10200.
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  if (static_cast<long>(limit.rlim_cur) < streams + 200) {
    std::fprintf(stderr, "bench: the descriptor limit (%ld) is below %d streams\n", static_cast<long>(limit.rlim_cur),
                 streams);
    return 1;
  }

  // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
  char pattern[] = "/tmp/numbrush-crowd-XXXXXX";
  std::string folder = mkdtemp(pattern);
  std::string error;
  if (!servebench::BigCatalogue::Make(folder + "/catalogue", artworks, 200, error)) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return 1;
  }
  std::string certs = folder + "/certs";
  if (std::system((std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/make-certs.sh " + certs + " >/dev/null").c_str()) != 0)
    return 1;
  std::string keyFile = folder + "/admin.key";
  // The unnamed stream closes at the end of this statement, so the key is on disk before the mode
  // changes and before the server starts.
  std::ofstream(keyFile) << kAdminKey << "\n";
  chmod(keyFile.c_str(), 0600);

  int out[2];
  if (pipe(out) != 0) return 1;
  std::string program = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-catalogue-server";
  // Port 0 lets the system choose a free port, which the server reports on its output. The limits
  // lie above the stream count, so the query and admin connections still fit: 10000 streams give
  // 11000 connections and 10100 streams.
  std::vector<std::string> arguments = {program, "--catalogue", folder + "/catalogue", "--cert", certs + "/server.pem",
                                        "--key", certs + "/server.key", "--port", "0", "--admin-key-file", keyFile,
                                        "--quiet", "--max-connections", std::to_string(streams + 1000),
                                        "--max-streams", std::to_string(streams + 100), "--admin-rate", "100"};
  if (plain) arguments.push_back("--plain-http");
  Clock::time_point spawned = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    // The server's standard output becomes the pipe from which the parent reads the port.
    dup2(out[1], 1);
    close(out[0]);
    std::vector<char*> args;
    for (std::string& a : arguments) args.push_back(a.data());
    args.push_back(nullptr);
    execv(program.c_str(), args.data());
    // Reached only when execv fails. _exit leaves out the exit handlers and the buffered output
    // copied from the parent.
    _exit(127);
  }
  // With the parent's write end closed, a server that dies early gives end of file, so the fscanf
  // below fails instead of waiting forever.
  close(out[1]);
  FILE* from = fdopen(out[0], "r");
  int port = 0;
  if (std::fscanf(from, "port %d", &port) != 1) {
    std::fprintf(stderr, "bench: the server did not start\n");
    return 1;
  }
  double startSeconds = std::chrono::duration<double>(Clock::now() - spawned).count();
  std::printf("%s\n", plain ? "plain HTTP (behind a proxy)" : "TLS");
  std::printf("server start with %d artworks (load, check, build and compress every answer): %.2f s\n", artworks,
              startSeconds);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The baseline for the memory per stream, so it must be read before the first stream opens.
  long rssBefore = RssKb(pid);

  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_load_verify_locations(context, (certs + "/ca.pem").c_str(), nullptr);
  // A null context is what makes OpenStream use plain TCP; the context itself is built in both
  // modes and freed at the end.
  SSL_CTX* streamContext = plain ? nullptr : context;
  const std::string origin = std::string(plain ? "http" : "https") + "://127.0.0.1:" + std::to_string(port);
  std::vector<Stream> open(static_cast<size_t>(streams));
  std::atomic<int> failed{0};
  Clock::time_point opening = Clock::now();
  {
    std::vector<std::thread> openers;
    for (int t = 0; t < 8; ++t)
      openers.emplace_back([&, t] {
        // Each thread takes every eighth stream from its own number, so thread 3 opens 3, 11, 19
        // and so on. No element is shared, and only the failure count needs to be atomic.
        for (size_t i = static_cast<size_t>(t); i < open.size(); i += 8)
          if (!OpenStream(streamContext, port, open[i])) ++failed;
      });
    for (std::thread& thread : openers) thread.join();
  }
  std::printf("streams open: %d of %d in %.1f s\n", streams - failed.load(), streams,
              std::chrono::duration<double>(Clock::now() - opening).count());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  long rssStreams = RssKb(pid);
  std::printf("server memory: %ld KB before, %ld KB with the streams: %.1f KB per open stream\n", rssBefore, rssStreams,
              static_cast<double>(rssStreams - rssBefore) / std::max(1, streams - failed.load()));

  // One reader for every stream: notes when each has the pushed message.
  int poller = epoll_create1(EPOLL_CLOEXEC);
  for (size_t i = 0; i < open.size(); ++i) {
    if (open[i].fd < 0) continue;
    epoll_event event{};
    event.events = EPOLLIN;
    // The event carries the stream's index, which leads the reader back to its element in open.
    event.data.u64 = i;
    epoll_ctl(poller, EPOLL_CTL_ADD, open[i].fd, &event);
  }
  std::atomic<bool> reading{true};
  std::atomic<int> arrived{0};
  std::atomic<long long> lastArrivalNanos{0};
  std::thread reader([&] {
    std::vector<epoll_event> events(1024);
    char buffer[16384];
    // The 50 ms timeout lets the loop see that reading has been cleared even when no stream has
    // data. A failed wait gives -1, and the inner loop then does nothing.
    while (reading) {
      int n = epoll_wait(poller, events.data(), static_cast<int>(events.size()), 50);
      for (int e = 0; e < n; ++e) {
        Stream& stream = open[events[static_cast<size_t>(e)].data.u64];
        // Reads until nothing is left. With TLS, decrypted bytes can wait inside the SSL object,
        // where epoll does not see them.
        for (;;) {
          int got = Read(stream, buffer, sizeof buffer);
          if (got <= 0) break;
          if (!stream.got && std::string_view(buffer, static_cast<size_t>(got)).find("bench-push") != std::string_view::npos) {
            stream.got = true;
            ++arrived;
            // Kept as a raw clock count so that it can be atomic; main turns it back into a time
            // point with the same clock's duration.
            lastArrivalNanos = Clock::now().time_since_epoch().count();
          }
        }
      }
    }
  });

  // Queries at a fixed rate, open loop: each is sent at its time, late or not.
  const std::vector<std::string> queries = {"/catalogue/api.php?latest", "/catalogue/api.php?cat_list",
                                            "/catalogue/api.php?cat_id=1001", "/catalogue/files/thumbs/art-100001.png"};
  std::mutex resultsMutex;
  std::vector<double> latencies;
  std::atomic<int> errors{0};
  {
    const int clients = 8;
    std::vector<std::thread> senders;
    Clock::time_point begin = Clock::now();
    for (int c = 0; c < clients; ++c)
      senders.emplace_back([&, c] {
        httplib::Client client(origin);
        client.set_ca_cert_path((certs + "/ca.pem").c_str());
        client.enable_server_certificate_verification(true);
        client.set_keep_alive(true);
        client.set_decompress(false);
        client.set_read_timeout(10);
        std::vector<double> mine;
        // Each client sends one query in eight. At 1000 a second the interval is 8 ms, and client
        // 3 starts 3 ms in, so its queries are due at 3, 11 and 19 ms.
        double interval = static_cast<double>(clients) / rate;
        for (int k = 0;; ++k) {
          // Due times are counted from begin, not from the previous query, so a slow answer does
          // not move the later ones. sleep_until returns at once when the time has passed.
          Clock::time_point due = begin + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(interval * (k + static_cast<double>(c) / clients)));
          if (due - begin > std::chrono::duration<double>(seconds)) break;
          std::this_thread::sleep_until(due);
          auto result = client.Get(queries[static_cast<size_t>(k) % queries.size()], {{"Accept-Encoding", "br, gzip"}});
          if (!result || result->status != 200) ++errors;
          // Measured from the due time, so waiting behind a slow answer counts: due at 19 ms, sent
          // at 30 and answered at 35 is 16 ms. Failed queries are included.
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
        }
        // Each client merges its own list once at the end, so the lock adds nothing to the
        // latencies.
        std::lock_guard lock(resultsMutex);
        latencies.insert(latencies.end(), mine.begin(), mine.end());
      });
    for (std::thread& thread : senders) thread.join();
  }
  std::printf("queries with the streams open: %zu at %d/s, %d failed; latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              latencies.size(), rate, errors.load(), Percentile(latencies, 0.5), Percentile(latencies, 0.99),
              Percentile(latencies, 1.0));

  {
    httplib::Client admin(origin);
    admin.set_ca_cert_path((certs + "/ca.pem").c_str());
    admin.enable_server_certificate_verification(true);
    admin.set_read_timeout(30);
    Clock::time_point pushed = Clock::now();
    auto result = admin.Post("/admin/push", {{"Authorization", "Bearer " + kAdminKey}}, R"({"Daily":"bench-push"})",
                             "application/json");
    double answered = std::chrono::duration<double, std::milli>(Clock::now() - pushed).count();
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    // Waits for the streams that opened, not for those asked for, and gives up 20 seconds after
    // the push was answered.
    while (arrived.load() < streams - failed.load() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    double delivered = std::chrono::duration<double, std::milli>(
                           Clock::time_point(Clock::duration(lastArrivalNanos.load())) - pushed)
                           .count();
    std::printf("push to every stream: answered in %.1f ms (%s), %d of %d streams had it after %.1f ms\n", answered,
                result ? result->body.c_str() : "no answer", arrived.load(), streams - failed.load(), delivered);
  }

  // The reader must have ended before the loop below frees the SSL objects it reads from.
  reading = false;
  reader.join();
  for (Stream& stream : open) {
    if (stream.ssl) SSL_free(stream.ssl);
    // SSL_free does not close a descriptor given by SSL_set_fd, so it is closed here.
    if (stream.fd >= 0) close(stream.fd);
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // Read while the server still runs; after the SIGTERM below there would be no process to
  // measure.
  std::printf("server memory after the streams closed: %ld KB\n", RssKb(pid));
  kill(pid, SIGTERM);
  // Waits for the server to end before its catalogue, certificates and key are deleted.
  waitpid(pid, nullptr, 0);
  SSL_CTX_free(context);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
