/*
 * Gives a test its own catalogue server working on a private copy of the fixture catalogue. The
 * constructor only copies files, so a test can change the catalogue or adjust Defaults before
 * Start creates the server. Start hooks both log callbacks to lists guarded by one mutex, which
 * the line getters copy under the same lock.
 */
#include "tests/tools/catalogue-server/server_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/services_server.h"

namespace servertest {

ServerFixture::ServerFixture() : catalogueFolder(folder.File("catalogue")) {
  std::filesystem::copy(std::string(NUMBRUSH_SOURCE_DIR) + "/tests/support/fixtures/catalogue", catalogueFolder,
                        std::filesystem::copy_options::recursive);
}

// The log callbacks write to members that are destroyed before the server is, so it has to be
// stopped first.
ServerFixture::~ServerFixture() { Stop(); }

std::string ServerFixture::CaFile() const { return servicestest::ServicesServer::CaFile(); }

catalogue::CatalogueServer::Options ServerFixture::Defaults() const {
  catalogue::CatalogueServer::Options options;
  options.catalogueFolder = catalogueFolder;
  options.certificateFile = servicestest::ServicesServer::Folder() + "/server.pem";
  options.keyFile = servicestest::ServicesServer::Folder() + "/server.key";
  options.eventsDatabase = folder.File("events.db");
  options.adminKey = kAdminKey;
  options.threads = 2;
  return options;
}

bool ServerFixture::Start(const catalogue::CatalogueServer::Options& given) {
  // A copy, because the two log callbacks are replaced whatever the caller set.
  catalogue::CatalogueServer::Options options = given;
  options.requestLog = [this](const std::string& line) {
    std::lock_guard lock(mutex);
    access.push_back(line);
  };
  options.problemLog = [this](const std::string& line) {
    std::lock_guard lock(mutex);
    problems.push_back(line);
  };
  server = std::make_unique<catalogue::CatalogueServer>();
  std::string error;
  if (!server->Start(options, error)) {
    ADD_FAILURE() << "catalogue server: " << error;
    // Without a server object, the later Stop in the destructor has nothing to do.
    server.reset();
    return false;
  }
  return true;
}

void ServerFixture::Stop() {
  if (server) server->Stop();
}

std::unique_ptr<httplib::Client> ServerFixture::Client() const {
  auto client = std::make_unique<httplib::Client>(server->Origin());
  // A server started with plain HTTP has no certificate to check, so only an https origin gets the
  // test authority.
  if (server->Origin().rfind("https://", 0) == 0) {
    client->set_ca_cert_path(CaFile().c_str());
    client->enable_server_certificate_verification(true);
  }
  // Tests see the body as it was sent, still compressed, together with its Content-Encoding.
  client->set_decompress(false);
  client->set_keep_alive(true);
  client->set_read_timeout(5);
  client->set_connection_timeout(5);
  return client;
}

std::vector<std::string> ServerFixture::AccessLines() const {
  std::lock_guard lock(mutex);
  return access;
}

std::vector<std::string> ServerFixture::ProblemLines() const {
  std::lock_guard lock(mutex);
  return problems;
}

}  // namespace servertest
