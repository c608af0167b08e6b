/*
 * Tests the push service from both ends: a reader thread holds the event stream open and collects
 * its bytes, while the test thread posts messages as the administrator. The reader appends to a
 * shared buffer under a mutex, and the test thread polls that buffer for the text it expects. A
 * message reaches only the streams already registered, so a test has to wait for its subscription
 * before it sends.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/services_server.h"
#include "tools/catalogue-server/push_sender.h"

namespace {

using servicestest::ServicesServer;

class PushEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start(0.2)); }
  void TearDown() override {
    // The server stops first because the reader's request lasts as long as the stream; joining
    // before that would wait on a stream that is still open. Tests that never subscribe have no
    // thread to join.
    server.Stop();
    if (reader.joinable()) reader.join();
  }

  // Opens the stream on a thread, keeping every byte received.
  void Subscribe() {
    reader = std::thread([this] {
      httplib::Client client(server.Origin());
      client.set_ca_cert_path(ServicesServer::CaFile().c_str());
      client.enable_server_certificate_verification(true);
      client.set_read_timeout(5);
      client.Get("/push/stream", [&](const httplib::Response& response) {
        std::lock_guard lock(mutex);
        contentType = response.get_header_value("Content-Type");
        return true;
      }, [&](const char* data, size_t size) {
        std::lock_guard lock(mutex);
        received.append(data, size);
        return true;
      });
    });
  }
  bool WaitFor(const std::string& fragment) {
    // Polls for about five seconds, 1000 times 5 ms. The inner block releases the lock before the
    // sleep, so the reader can append meanwhile. The whole buffer is searched each time, so text
    // that came earlier or in several chunks is found too.
    for (int i = 0; i < 1000; ++i) {
      {
        std::lock_guard lock(mutex);
        if (received.find(fragment) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  int Admin(const std::string& key, const std::string& body) {
    std::string error;
    // The result is the number of streams the message reached, or -1 when the request was refused.
    return catalogue::PushSender::Send(server.Origin(), "/admin/push", key, ServicesServer::CaFile(), body, error);
  }

  ServicesServer server;
  std::thread reader;
  std::mutex mutex;
  std::string received;
  std::string contentType;
};

TEST_F(PushEndpointTest, TheStreamStartsWithATokenAndCarriesAdminMessages) {
  Subscribe();
  ASSERT_TRUE(WaitFor("event: token\ndata: "));
  // The token can arrive before the server counts the stream as a subscriber, and a message sent
  // in between would reach nobody. This waits up to about one second for the count to rise.
  for (int i = 0; i < 200 && server.Get().Subscribers() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The header is stored before the first body bytes are, and WaitFor has already seen those under
  // the mutex, so the value is set by now.
  EXPECT_EQ(contentType, "text/event-stream");
  EXPECT_EQ(Admin(ServicesServer::kAdminKey, R"({"Daily":"1"})"), 1);
  EXPECT_TRUE(WaitFor("event: message\ndata: {\"Daily\":\"1\"}\n\n"));
  EXPECT_TRUE(WaitFor(": keep-alive\n\n"));
}

TEST_F(PushEndpointTest, AdminRequestsNeedTheKeyAndAnObjectOfStrings) {
  EXPECT_EQ(Admin("wrong", R"({"Daily":"1"})"), -1);
  EXPECT_EQ(Admin("", R"({"Daily":"1"})"), -1);
  EXPECT_EQ(Admin(std::string(ServicesServer::kAdminKey) + "x", R"({"Daily":"1"})"), -1);
  EXPECT_EQ(Admin(ServicesServer::kAdminKey, R"({"Daily":1})"), -1);
  EXPECT_EQ(Admin(ServicesServer::kAdminKey, "[1]"), -1);
  // The same body with the right key gives 0 and not -1, which shows that the refusals above came
  // from the key or the shape of the body.
  EXPECT_EQ(Admin(ServicesServer::kAdminKey, R"({"Daily":"1"})"), 0);  // nobody listening
}

TEST_F(PushEndpointTest, WithoutAnAdminKeyConfiguredNoKeyIsAccepted) {
  server.Stop();
  catalogue::CatalogueServer bare;
  catalogue::CatalogueServer::Options options;
  options.certificateFile = ServicesServer::Folder() + "/server.pem";
  options.keyFile = ServicesServer::Folder() + "/server.key";
  std::string error;
  ASSERT_TRUE(bare.Start(options, error)) << error;
  EXPECT_EQ(catalogue::PushSender::Send(bare.Origin(), "/admin/push", "", ServicesServer::CaFile(), R"({"Daily":"1"})",
                                        error),
            -1);
  // A result of -1 does not tell why the request failed; the 401 in the message shows that the
  // server answered and turned the key down.
  EXPECT_NE(error.find("401"), std::string::npos);
  bare.Stop();
}

}  // namespace
