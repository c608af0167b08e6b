// The network tests' shared set-up: one catalogue server per test process, on an
// ephemeral loopback port over TLS, with a throwaway certificate authority made in a
// temporary folder; and a per-test engine pointed at it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/testing/engine_harness.h"
#include "tools/catalogue-server/catalogue_server.h"

namespace nettest {

// The process's catalogue server (started on first use) and its files.
struct TestServer {
  static catalogue::CatalogueServer& Get();
  static const std::string& Folder();   // the temporary folder (certificates, preferences)
  static std::string CaFile();
  static std::string Origin();           // https://127.0.0.1:<port>
  static std::string HostAndPort();      // 127.0.0.1:<port>
  static std::string FixtureCatalogue();
};

// One headless run of the game binary against the test server: the script is written
// into dir, the data folder is dir/data, and the output is kept in dir/out.txt.
struct GameRun {
  int exitCode = -1;
  std::string log;
};
GameRun RunGame(const std::string& dir, const std::string& script, const std::string& extraArgs = "",
                const std::string& reachability = "online");

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs frames of frameSeconds (sleeping a little real time each, so transfers can
  // progress) until condition holds; false after maxFrames.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames = 3000, double frameSeconds = 1.0 / 60.0);
  void RunFrames(int count, double frameSeconds = 1.0 / 60.0);

  std::unique_ptr<engine::EngineHarness> harness;
  std::unique_ptr<engine::LogCapture> log;
};

}  // namespace nettest
