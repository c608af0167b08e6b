/*
 * Starts one catalogue server per process on first use and gives each test a fresh engine pointed
 * at it. The TestServer accessors other than FixtureCatalogue go through Shared(), so the first
 * call to one of them makes the folder, the certificates and the server. SetUp clears server
 * records and stored preferences before it makes the engine, and TearDown takes its own parts down
 * in reverse order. RunGame instead starts the real binary as a child process against the same
 * server.
 */
#include "tests/support/net_fixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/settings.h"
#include "engine/storage/player_prefs.h"

namespace nettest {
namespace {

struct State {
  std::string folder;
  std::unique_ptr<catalogue::CatalogueServer> server;
};

// The static initialiser runs the lambda once per process, and its result is kept. A failure ends
// the whole process, since Get() would have no server to return.
State& Shared() {
  static State state;
  static bool started = [] {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/numbrush-net-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return false;
    state.folder = made;
    std::string command = std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/make-certs.sh " + state.folder + " >/dev/null";
    if (std::system(command.c_str()) != 0) return false;
    state.server = std::make_unique<catalogue::CatalogueServer>();
    catalogue::CatalogueServer::Options options;
    // FixtureCatalogue does not go through Shared(); a call that did would re-enter this
    // initialiser while it is still running.
    options.catalogueFolder = TestServer::FixtureCatalogue();
    options.certificateFile = state.folder + "/server.pem";
    options.keyFile = state.folder + "/server.key";
    options.testHooks = true;
    std::string error;
    if (!state.server->Start(options, error)) {
      ADD_FAILURE() << "catalogue server: " << error;
      return false;
    }
    return true;
  }();
  if (!started) std::abort();
  return state;
}

// Removes the temporary folder when the process ends.
struct Cleanup {
  ~Cleanup() {
    State& state = Shared();
    if (state.server) state.server->Stop();
    std::error_code ignored;
    if (!state.folder.empty()) std::filesystem::remove_all(state.folder, ignored);
  }
};

}  // namespace

catalogue::CatalogueServer& TestServer::Get() { return *Shared().server; }
const std::string& TestServer::Folder() { return Shared().folder; }
std::string TestServer::CaFile() { return Folder() + "/ca.pem"; }
std::string TestServer::Origin() { return Get().Origin(); }
std::string TestServer::HostAndPort() { return "127.0.0.1:" + std::to_string(Get().Port()); }
std::string TestServer::FixtureCatalogue() { return std::string(NUMBRUSH_SOURCE_DIR) + "/tests/support/fixtures/catalogue"; }

void NetTest::SetUp() {
  // This call also completes the shared state, which has to exist before cleanup is constructed
  // for the order of destruction to hold.
  TestServer::Get().ClearRecords();
  static Cleanup cleanup;  // made after the server, so it runs before the server goes
  engine::Settings::Clear();
  engine::Settings::Set("net.caFile", TestServer::CaFile());
  engine::Settings::Set("net.reachability", "online");
  engine::Settings::Set("catalogue.host", TestServer::HostAndPort());
  engine::PlayerPrefs::Open(TestServer::Folder());
  // The tests of a process open the same folder, so values stored by an earlier one are still
  // there until deleted.
  engine::PlayerPrefs::DeleteAll();
  // The capture is made before the harness and released after it, so it also covers the engine's
  // start and end.
  log = std::make_unique<engine::LogCapture>();
  harness = std::make_unique<engine::EngineHarness>();
}

void NetTest::TearDown() {
  harness.reset();
  log.reset();
  engine::PlayerPrefs::Close();
  engine::Settings::Clear();
}

// The condition is checked before each frame and once more after the last, so one met by the final
// frame still counts. Game time and real time run apart: the default 3000 frames are 50 s for the
// game but at least 3 s of sleeping.
bool NetTest::RunUntil(const std::function<bool()>& condition, int maxFrames, double frameSeconds) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    harness->StepSeconds(frameSeconds);
  }
  return condition();
}

void NetTest::RunFrames(int count, double frameSeconds) {
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    harness->StepSeconds(frameSeconds);
  }
}

GameRun RunGame(const std::string& dir, const std::string& script, const std::string& extraArgs,
                const std::string& reachability) {
  namespace fs = std::filesystem;
  fs::path folder(dir);
  fs::create_directories(folder);
  // The unnamed stream closes at the end of the statement, so the script is complete on disk
  // before the game starts.
  std::ofstream(folder / "script.txt") << script;
  // The settings travel as environment variables because the child process shares none of this
  // one's. extraArgs is pasted in as it stands, so it can hold several arguments.
  std::string command = "NUMBRUSH_CATALOGUE_HOST=" + TestServer::HostAndPort() + " NUMBRUSH_NET_CAFILE=" +
                        TestServer::CaFile() + " NUMBRUSH_NET_REACHABILITY=" + reachability + " " +
                        std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush --headless --script " +
                        (folder / "script.txt").string() + " --data-dir " + (folder / "data").string() + " " +
                        extraArgs + " > " + (folder / "out.txt").string() + " 2>&1";
  GameRun run;
  int status = std::system(command.c_str());
  // system returns a wait status, not the exit code: an exit with 3 arrives as 768, and
  // WEXITSTATUS gives 3 again.
  run.exitCode = WEXITSTATUS(status);
  std::ifstream in(folder / "out.txt");
  std::ostringstream text;
  text << in.rdbuf();
  run.log = text.str();
  return run;
}

}  // namespace nettest
