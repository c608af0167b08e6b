/*
 * Runs catalogue servers with the services endpoints, each owned by a ServicesServer object.
 * State() makes the folder and the certificates on first use, which the constructor already
 * triggers for its database path. Start and Stop can alternate on one object: path and port are
 * kept, so a restarted server returns at the same address with the same database file.
 */
#include "tests/support/services_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace servicestest {
namespace {

struct Shared {
  std::string folder;
  ~Shared() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

Shared& State() {
  static Shared shared;
  static bool made = [] {
    char pattern[] = "/tmp/numbrush-services-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) return false;
    shared.folder = folder;
    std::string command = std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/make-certs.sh " + shared.folder + " >/dev/null";
    return std::system(command.c_str()) == 0;
  }();
  if (!made) std::abort();
  return shared;
}

// Numbers the database files, so servers of one process get events-1.db, events-2.db and so on.
std::atomic<int> databases{0};

}  // namespace

const std::string& ServicesServer::Folder() { return State().folder; }
std::string ServicesServer::CaFile() { return Folder() + "/ca.pem"; }

ServicesServer::ServicesServer() : database(Folder() + "/events-" + std::to_string(++databases) + ".db") {}

ServicesServer::~ServicesServer() { Stop(); }

bool ServicesServer::Start(double keepAliveSeconds) {
  if (server) return true;
  server = std::make_unique<catalogue::CatalogueServer>();
  catalogue::CatalogueServer::Options options;
  options.certificateFile = Folder() + "/server.pem";
  options.keyFile = Folder() + "/server.key";
  options.eventsDatabase = database;
  options.adminKey = kAdminKey;
  options.keepAliveSeconds = keepAliveSeconds;
  // Zero before the first successful start; afterwards the port that start was given, asked for
  // again.
  options.port = port;
  std::string error;
  if (!server->Start(options, error)) {
    ADD_FAILURE() << "services server: " << error;
    // Makes Running() false again and lets a later Start try afresh.
    server.reset();
    return false;
  }
  port = server->Port();
  return true;
}

void ServicesServer::Stop() {
  if (!server) return;
  server->Stop();
  server.reset();
}

}  // namespace servicestest
