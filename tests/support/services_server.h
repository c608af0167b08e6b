// A catalogue server with the services endpoints (events collector, push stream, admin
// requests) on loopback over TLS, for the services tests. The certificate authority is
// made once per process in a temporary folder; each server keeps its own events
// database there and can be stopped and started again on the same port (the collector
// going away and coming back).
#pragma once

#include <memory>
#include <string>

#include "tools/catalogue-server/catalogue_server.h"

namespace servicestest {

class ServicesServer {
 public:
  static constexpr const char* kAdminKey = "test-admin-key-0123456789";

  // A fresh database; the server is not started yet.
  ServicesServer();
  ~ServicesServer();

  bool Start(double keepAliveSeconds = 15);
  void Stop();
  bool Running() const { return server != nullptr; }
  catalogue::CatalogueServer& Get() { return *server; }

  int Port() const { return port; }
  std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port); }
  std::string Origin() const { return "https://" + HostAndPort(); }
  const std::string& Database() const { return database; }

  // The process's temporary folder and its certificate authority.
  static const std::string& Folder();
  static std::string CaFile();

 private:
  std::unique_ptr<catalogue::CatalogueServer> server;
  std::string database;
  int port = 0;
};

}  // namespace servicestest
