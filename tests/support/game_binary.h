// Runs the game binary headless against a catalogue server of the test's own: TLS
// certificates made in the test's folder, the server on a free loopback port, and the
// game's command line with the server's address and authority in its environment.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/catalogue-server/catalogue_server.h"

namespace game_binary {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes certificates in dir/certs and starts the server on a catalogue folder with them;
// false with the reason in error when either fails.
inline bool StartServer(catalogue::CatalogueServer& server, const std::filesystem::path& dir,
                        const std::string& catalogueFolder, std::string& error) {
  std::string certs = std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/make-certs.sh " + (dir / "certs").string() +
                      " >/dev/null";
  if (std::system(certs.c_str()) != 0) {
    error = "make-certs.sh failed";
    return false;
  }
  catalogue::CatalogueServer::Options options;
  options.catalogueFolder = catalogueFolder;
  options.certificateFile = (dir / "certs/server.pem").string();
  options.keyFile = (dir / "certs/server.key").string();
  return server.Start(options, error);
}

// The game's headless command line on dir/script.txt with its data in dir/data.
inline std::string HeadlessCommand(const catalogue::CatalogueServer& server, const std::filesystem::path& dir) {
  return "NUMBRUSH_CATALOGUE_HOST=127.0.0.1:" + std::to_string(server.Port()) + " NUMBRUSH_NET_CAFILE=" +
         (dir / "certs/ca.pem").string() + " NUMBRUSH_NET_REACHABILITY=online " + NUMBRUSH_BINARY_DIR +
         "/bin/numbrush --headless --script " + (dir / "script.txt").string() + " --data-dir " +
         (dir / "data").string();
}

}  // namespace game_binary
