// numbrush-catalogue-server --catalogue DIR --cert FILE --key FILE [--port N] [--host H]
//                           [--events-db FILE] [--collect-path P] [--push-path P]
//                           [--admin-key-file FILE] [--test-hooks] [--quiet]
//   Serves the catalogue folder over HTTPS until interrupted. Prints "port N" on its own
//   line once it is listening (with --port 0 the system picks N). The admin key for push
//   requests comes from the file or the environment (NUMBRUSH_CATALOGUE_ADMIN_KEY), never
//   from the command line, where other users could read it.
// numbrush-catalogue-server --events DB
//   Prints a summary of the events stored in DB.
// numbrush-catalogue-server --push JSON [--server https://HOST:PORT] [--ca FILE]
//   Sends a push message to every subscriber of a running server (address from --server
//   or NUMBRUSH_CATALOGUE_URL, key from NUMBRUSH_CATALOGUE_ADMIN_KEY, extra authority from
//   --ca or NUMBRUSH_NET_CAFILE). Without them it reads var/catalogue-server.json, which
//   scripts/run.sh writes for the server it started (origin, authority, key file).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tools/catalogue-server/catalogue_server.h"
#include "tools/catalogue-server/collect_batch.h"
#include "tools/catalogue-server/event_store.h"
#include "tools/catalogue-server/push_sender.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;
void OnSignal(int) { stopSignal = 1; }

int Usage() {
  std::fputs(
      "usage: numbrush-catalogue-server --catalogue DIR --cert FILE --key FILE [--port N] [--host H]\n"
      "                                 [--events-db FILE] [--collect-path P] [--push-path P]\n"
      "                                 [--admin-key-file FILE] [--test-hooks] [--quiet]\n"
      "       numbrush-catalogue-server --events DB\n"
      "       numbrush-catalogue-server --push JSON [--server https://HOST:PORT] [--ca FILE]\n",
      stderr);
  return 2;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

int PrintSummary(const std::string& path) {
  if (access(path.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "numbrush-catalogue-server: no events database at %s\n", path.c_str());
    return 1;
  }
  std::string error;
  auto store = catalogue::EventStore::Open(path, error);
  if (!store) {
    std::fprintf(stderr, "numbrush-catalogue-server: %s\n", error.c_str());
    return 1;
  }
  catalogue::EventStore::Summary summary = store->Summarize();
  std::printf("events %lld\nclients %lld\n", summary.total, summary.clients);
  for (const auto& [name, count] : summary.byName) std::printf("%-24s %lld\n", name.c_str(), count);
  return 0;
}

// The first line of a file (a key), empty when it cannot be read.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// What run.sh recorded about the server it started.
nlohmann::json RunState() {
  std::ifstream in("var/catalogue-server.json");
  if (!in) return nlohmann::json::object();
  nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
  return state.is_object() ? state : nlohmann::json::object();
}

int SendPush(const std::string& data, std::string server, std::string caFile) {
  nlohmann::json state = RunState();
  if (server.empty()) server = Environment("NUMBRUSH_CATALOGUE_URL");
  if (server.empty()) server = state.value("origin", "");
  if (caFile.empty()) caFile = Environment("NUMBRUSH_NET_CAFILE");
  if (caFile.empty()) caFile = state.value("caFile", "");
  std::string key = Environment("NUMBRUSH_CATALOGUE_ADMIN_KEY");
  if (key.empty() && state.contains("adminKeyFile")) key = FirstLine(state.value("adminKeyFile", ""));
  if (server.empty() || key.empty()) {
    std::fputs("numbrush-catalogue-server: --push needs --server (or NUMBRUSH_CATALOGUE_URL) and "
               "NUMBRUSH_CATALOGUE_ADMIN_KEY, or a server started by scripts/run.sh\n", stderr);
    return 2;
  }
  std::string problem;
  if (!catalogue::CollectBatch::PushData(data, problem)) {
    std::fprintf(stderr, "numbrush-catalogue-server: %s\n", problem.c_str());
    return 2;
  }
  catalogue::CatalogueServer::Options defaults;
  std::string error;
  int delivered = catalogue::PushSender::Send(server, defaults.adminPushPath, key, caFile, data, error);
  if (delivered < 0) {
    std::fprintf(stderr, "numbrush-catalogue-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("delivered %d\n", delivered);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  catalogue::CatalogueServer::Options options;
  bool quiet = false;
  std::string eventsSummary, pushData, pushServer, pushCa, adminKeyFile;
  bool pushMode = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* value = nullptr;
    if (arg == "--catalogue" && (value = next())) options.catalogueFolder = value;
    else if (arg == "--cert" && (value = next())) options.certificateFile = value;
    else if (arg == "--key" && (value = next())) options.keyFile = value;
    else if (arg == "--host" && (value = next())) options.host = value;
    else if (arg == "--port" && (value = next())) options.port = std::atoi(value);
    else if (arg == "--events-db" && (value = next())) options.eventsDatabase = value;
    else if (arg == "--collect-path" && (value = next())) options.collectPath = value;
    else if (arg == "--push-path" && (value = next())) options.pushPath = value;
    else if (arg == "--admin-key-file" && (value = next())) adminKeyFile = value;
    else if (arg == "--events" && (value = next())) eventsSummary = value;
    else if (arg == "--push" && (value = next())) { pushMode = true; pushData = value; }
    else if (arg == "--server" && (value = next())) pushServer = value;
    else if (arg == "--ca" && (value = next())) pushCa = value;
    else if (arg == "--test-hooks") options.testHooks = true;
    else if (arg == "--quiet") quiet = true;
    else return Usage();
  }
  if (!eventsSummary.empty()) return PrintSummary(eventsSummary);
  if (pushMode) return SendPush(pushData, pushServer, pushCa);
  if (options.catalogueFolder.empty() || options.certificateFile.empty() || options.keyFile.empty()) return Usage();
  if (options.collectPath.empty() || options.collectPath[0] != '/' || options.pushPath.empty() || options.pushPath[0] != '/') {
    std::fputs("numbrush-catalogue-server: paths must start with /\n", stderr);
    return 2;
  }
  options.adminKey = adminKeyFile.empty() ? Environment("NUMBRUSH_CATALOGUE_ADMIN_KEY") : FirstLine(adminKeyFile);
  if (!adminKeyFile.empty() && options.adminKey.empty()) {
    std::fprintf(stderr, "numbrush-catalogue-server: no key in %s\n", adminKeyFile.c_str());
    return 1;
  }
  if (!quiet)
    options.requestLog = [](const std::string& line) { std::fprintf(stderr, "catalogue-server: %s\n", line.c_str()); };

  catalogue::CatalogueServer server;
  std::string error;
  if (!server.Start(options, error)) {
    std::fprintf(stderr, "numbrush-catalogue-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("port %d\n", server.Port());
  std::fprintf(stderr, "numbrush-catalogue-server: serving %s at %s/catalogue/api.php?\n",
               options.catalogueFolder.c_str(), server.Origin().c_str());
  std::fflush(stdout);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!stopSignal) pause();
  server.Stop();
  return 0;
}
