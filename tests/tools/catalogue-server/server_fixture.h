// A catalogue server of its own for one test: the fixture catalogue copied into a
// temporary folder (so a test may change it), the services' test authority, the
// options a test chooses, and every access-log and problem line kept.
#pragma once

#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/catalogue-server/catalogue_server.h"

namespace servertest {

class ServerFixture {
 public:
  static constexpr const char* kAdminKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

  ServerFixture();
  ~ServerFixture();

  // Options filled with the catalogue, certificates, events database and admin key.
  catalogue::CatalogueServer::Options Defaults() const;
  bool Start(const catalogue::CatalogueServer::Options& options);
  void Stop();
  catalogue::CatalogueServer& Get() { return *server; }
  int Port() const { return server->Port(); }
  std::string CaFile() const;
  const std::string& CatalogueFolder() const { return catalogueFolder; }
  // A verifying client of this server, keeping its connection (no automatic decompression).
  std::unique_ptr<httplib::Client> Client() const;

  std::vector<std::string> AccessLines() const;
  std::vector<std::string> ProblemLines() const;

 private:
  TempFolder folder;
  std::string catalogueFolder;
  std::unique_ptr<catalogue::CatalogueServer> server;
  mutable std::mutex mutex;
  std::vector<std::string> access, problems;
};

}  // namespace servertest
