// numbrush-catalogue-server --catalogue DIR --cert FILE --key FILE [--port N] [--host H]
//                           [--events-db FILE|postgresql://...] [--collect-path P] [--push-path P]
//                           [--admin-key-file FILE] [--test-hooks] [--quiet] [--config FILE]
//                           [--plain-http [--behind-proxy]] [--watch] [limits, see docs/server.md]
//   Serves the catalogue folder over HTTPS until interrupted. Prints "port N" on its own
//   line once it is listening (with --port 0 the system picks N). The admin key for push
//   requests comes from the file or the environment (NUMBRUSH_CATALOGUE_ADMIN_KEY), never
//   from the command line, where other users could read it; a key file others may read,
//   or a key under 32 characters, is refused. SIGHUP (or, with --watch, a change in the
//   folder) reads the catalogue again; a broken one is refused and the old one serves on.
//   --config FILE reads the same options from a file ("name = value" lines); the command
//   line wins. One JSON access-log line per request goes to standard error.
// numbrush-catalogue-server --export DIR --catalogue DIR --public-base-url URL
//   Writes the catalogue as a static tree for a static host (tools/catalogue-server/deploy/
//   has the nginx configuration for it); the answers name files under URL.
// numbrush-catalogue-server --events FILE|postgresql://...
//   Prints a summary of the events stored in the SQLite file or the PostgreSQL database.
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
#include <string_view>
#include <pthread.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/catalogue-server/admin_key_file.h"
#include "tools/catalogue-server/catalogue.h"
#include "tools/catalogue-server/catalogue_export.h"
#include "tools/catalogue-server/catalogue_server.h"
#include "tools/catalogue-server/collect_batch.h"
#include "tools/catalogue-server/event_store.h"
#include "tools/catalogue-server/push_sender.h"
#include "tools/catalogue-server/server_config.h"

namespace {

int Usage() {
  std::fputs(
      "usage: numbrush-catalogue-server --catalogue DIR --cert FILE --key FILE [--port N] [--host H]\n"
      "                                 [--events-db FILE|postgresql://...] [--collect-path P] [--push-path P]\n"
      "                                 [--admin-key-file FILE] [--test-hooks] [--quiet] [--config FILE]\n"
      "                                 [--plain-http [--behind-proxy]] [--watch] [options of docs/server.md]\n"
      "       numbrush-catalogue-server --export DIR --catalogue DIR --public-base-url URL\n"
      "       numbrush-catalogue-server --events FILE|postgresql://...\n"
      "       numbrush-catalogue-server --push JSON [--server https://HOST:PORT] [--ca FILE]\n",
      stderr);
  return 2;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

int PrintSummary(const std::string& address) {
  std::string error;
  catalogue::EventStore::Summary summary;
  if (!catalogue::EventStore::Read(address, summary, error)) {
    std::fprintf(stderr, "numbrush-catalogue-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("events %lld\nclients %lld\n", summary.total, summary.clients);
  for (const auto& [name, count] : summary.byName) std::printf("%-24s %lld\n", name.c_str(), count);
  return 0;
}

int Export(const catalogue::ServerConfig& config) {
  const catalogue::CatalogueServer::Options& options = config.options;
  if (options.catalogueFolder.empty() || options.publicBaseUrl.empty()) {
    std::fputs("numbrush-catalogue-server: --export needs --catalogue and --public-base-url (where the files "
               "will be served)\n", stderr);
    return 2;
  }
  std::string error;
  auto read = catalogue::Catalogue::Load(options.catalogueFolder, error);
  if (!read) {
    std::fprintf(stderr, "numbrush-catalogue-server: %s\n", error.c_str());
    return 1;
  }
  catalogue::AnswerSet::Settings settings;
  settings.gzipLevel = options.gzipLevel;
  settings.brotliQuality = options.brotliQuality;
  size_t files = 0;
  if (!catalogue::CatalogueExport::Write(*read, options.publicBaseUrl, settings, config.exportFolder, files, error)) {
    std::fprintf(stderr, "numbrush-catalogue-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("exported %zu files to %s\n", files, config.exportFolder.c_str());
  return 0;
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
  if (key.empty() && state.contains("adminKeyFile")) {
    // The server's own reader, so a key file the server takes (a trailing CR, spaces) is sent alike.
    std::string unreadable;
    if (!catalogue::AdminKeyFile::Read(state.value("adminKeyFile", ""), key, unreadable)) key.clear();
  }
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
  // The one project version, as every program of the project prints it.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--version") {
      std::printf("numbrush-catalogue-server %s\n", NUMBRUSH_VERSION);
      return 0;
    }
  catalogue::ServerConfig config;
  std::string error;
  if (!config.Parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
    std::fprintf(stderr, "numbrush-catalogue-server: %s\n", error.c_str());
    // A bad value is said in its one line; an option not known is followed by the usage.
    if (error.find("bad value for ") != std::string::npos) return 2;
    return Usage();
  }
  catalogue::CatalogueServer::Options& options = config.options;
  if (!config.eventsSummary.empty()) return PrintSummary(config.eventsSummary);
  if (!config.exportFolder.empty()) return Export(config);
  if (config.pushMode) return SendPush(config.pushData, config.pushServer, config.pushCa);
  if (options.catalogueFolder.empty() || (!options.plainHttp && (options.certificateFile.empty() || options.keyFile.empty())))
    return Usage();
  if (!config.adminKeyFile.empty()) {
    if (!catalogue::AdminKeyFile::Read(config.adminKeyFile, options.adminKey, error)) {
      std::fprintf(stderr, "numbrush-catalogue-server: %s\n", error.c_str());
      return 1;
    }
  } else {
    options.adminKey = Environment("NUMBRUSH_CATALOGUE_ADMIN_KEY");
    if (!options.adminKey.empty() &&
        !catalogue::AdminKeyFile::Check(options.adminKey, "NUMBRUSH_CATALOGUE_ADMIN_KEY", error)) {
      std::fprintf(stderr, "numbrush-catalogue-server: %s\n", error.c_str());
      return 1;
    }
  }
  if (!config.quiet) options.requestLog = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };

  // The serving threads inherit this mask, so the signals reach only sigwait below.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  catalogue::CatalogueServer server;
  if (!server.Start(options, error)) {
    std::fprintf(stderr, "numbrush-catalogue-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("port %d\n", server.Port());
  std::fprintf(stderr, "numbrush-catalogue-server: serving %s at %s/catalogue/api.php?\n",
               options.catalogueFolder.c_str(), server.Origin().c_str());
  std::fflush(stdout);

  for (;;) {
    int received = 0;
    if (sigwait(&signals, &received) != 0) continue;
    if (received != SIGHUP) break;
    if (server.Reload(error))
      std::fprintf(stderr, "numbrush-catalogue-server: catalogue reloaded from %s\n", options.catalogueFolder.c_str());
  }
  server.Stop();
  return 0;
}
