// numbrush-catalogue-server --catalogue DIR --cert FILE --key FILE [--port N] [--host H]
//                           [--test-hooks] [--quiet]
// Serves the catalogue folder over HTTPS until interrupted. Prints "port N" on its own
// line once it is listening (with --port 0 the system picks N).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tools/catalogue-server/catalogue_server.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;
void OnSignal(int) { stopSignal = 1; }

int Usage() {
  std::fputs(
      "usage: numbrush-catalogue-server --catalogue DIR --cert FILE --key FILE [--port N] [--host H]\n"
      "                                 [--test-hooks] [--quiet]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  catalogue::CatalogueServer::Options options;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* value = nullptr;
    if (arg == "--catalogue" && (value = next())) options.catalogueFolder = value;
    else if (arg == "--cert" && (value = next())) options.certificateFile = value;
    else if (arg == "--key" && (value = next())) options.keyFile = value;
    else if (arg == "--host" && (value = next())) options.host = value;
    else if (arg == "--port" && (value = next())) options.port = std::atoi(value);
    else if (arg == "--test-hooks") options.testHooks = true;
    else if (arg == "--quiet") quiet = true;
    else return Usage();
  }
  if (options.catalogueFolder.empty() || options.certificateFile.empty() || options.keyFile.empty()) return Usage();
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
