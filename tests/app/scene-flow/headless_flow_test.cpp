// The game binary end to end: splash, start screen, main part, an artwork, back home and
// back again to quit, driven by a script against the catalogue server; and SIGTERM
// during play, which ends the run normally and remembers the changed artwork.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/storage/player_prefs.h"
#include "tests/support/game_binary.h"

// Runs the built game as a separate process and judges it from outside, by its exit code, its log
// and the JSON states its script dumps. The fixture gives each test an emptied folder and a
// running catalogue server; a test then writes a script, builds a shell command, waits for the
// process to end and reads what it left in that folder. The exit code is asserted before a dump is
// parsed, because a run that failed may not have written one. The termination test spawns the
// process itself, since it needs a process id to signal.
extern char** environ;

namespace sceneflow {
namespace {

namespace fs = std::filesystem;

using game_binary::ReadAll;

class HeadlessFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Tests within one program
    // share this path, so leftovers are removed before the folder is made.
    dir = fs::temp_directory_path() / ("numbrush_headless_flow_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(game_binary::StartServer(server, dir, std::string(NUMBRUSH_SOURCE_DIR) + "/assets/catalogue", error))
        << error;
  }
  void TearDown() override {
    server.Stop();
    std::error_code error;
    // With an error code argument a failed removal does not throw out of TearDown.
    fs::remove_all(dir, error);
  }
  // The game's command line with the server's address and authority in its environment.
  std::string Command(const std::string& script, const std::string& extra = {}) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game can read it. A second call in one test overwrites the first script.
    std::ofstream(dir / "script.txt") << script;
    return game_binary::HeadlessCommand(server, dir) + " " + extra;
  }
  // Parsing throws on empty or broken text, so a dump that was not written fails the test here
  // instead of yielding default values.
  nlohmann::json State(const char* name) { return nlohmann::json::parse(ReadAll(dir / name)); }

  fs::path dir;
  catalogue::CatalogueServer server;
};

// The two log lines bracket the quit: "asked first" can only appear if the game survived the
// second back, and "still running" only if it survived pressing the popup's button as well.
TEST_F(HeadlessFlowTest, BackFromTheColoringPartThroughTheWholeStack) {
  std::string script =
      "wait-for screen StartScreen 10\n"
      "dump-state " + (dir / "start.json").string() + "\n"
      "wait-for scene Main 20\n"
      "wait-for idle 20\n"
      "dump-state " + (dir / "main.json").string() + "\n"
      "open-art basic 1\n"
      "dump-state " + (dir / "coloring.json").string() + "\n"
      "back\n"
      "wait-for scene Main 10\n"
      "wait-for idle 10\n"
      "dump-state " + (dir / "home.json").string() + "\n"
      "back\n"
      "wait 1\n"
      "log asked first\n"
      "press PopupAction0\n"
      "wait 5\n"
      "log still running\n";
  // The error stream is redirected after the output, so both end up in out.txt.
  int status = std::system((Command(script) + " > " + (dir / "out.txt").string() + " 2>&1").c_str());
  std::string out = ReadAll(dir / "out.txt");
  ASSERT_EQ(WEXITSTATUS(status), 0) << out;
  // On the desktop the back on the main part asks first ("Quit Numbrush?"); its Quit quits.
  EXPECT_NE(out.find("asked first"), std::string::npos) << "back on the main part quit without asking";
  EXPECT_EQ(out.find("still running"), std::string::npos) << "Quit on the question did not quit";

  nlohmann::json start = State("start.json");
  EXPECT_EQ(start["scene"], "Splash");
  EXPECT_EQ(start["screens"], nlohmann::json::array({"StartScreen"}));
  EXPECT_FALSE(start["internetPanel"].get<bool>());
  EXPECT_EQ(start["deviceType"], "PHONE");
  EXPECT_EQ(start["itemsPerRow"], 2);

  nlohmann::json main = State("main.json");
  EXPECT_EQ(main["scene"], "Main");
  EXPECT_EQ(main["screens"], nlohmann::json::array({"GalleryScreen"}));
  EXPECT_FALSE(main["fading"].get<bool>());
  EXPECT_GT(main["recentBasicArts"].get<int>(), 1);
  EXPECT_EQ(main["categoriesBasic"], 5);
  EXPECT_EQ(main["categoryBasicArts"].size(), 5u);
  EXPECT_EQ(main["categoryStoryArts"].size(), 2u);
  EXPECT_TRUE(main["splashProgress"].is_null());

  nlohmann::json coloring = State("coloring.json");
  EXPECT_EQ(coloring["scene"], "Coloring");
  EXPECT_EQ(coloring["galleryMode"], "Basic");
  EXPECT_TRUE(coloring["currentSVG"].is_string());

  nlohmann::json home = State("home.json");
  EXPECT_EQ(home["scene"], "Main");
  EXPECT_EQ(home["screens"], nlohmann::json::array({"GalleryScreen"}));
  // Leaving the artwork does not clear the current one: the gallery still reports the picture just
  // opened.
  EXPECT_EQ(home["currentSVG"], coloring["currentSVG"]);
}

TEST_F(HeadlessFlowTest, SigtermDuringPlayEndsTheRunAndRemembersTheChangedArtwork) {
  // One rectangle covers the whole view box, so there is a single fill colour to select and any
  // tap on the picture's area falls on that shape.
  std::ofstream(dir / "one.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\"><g><g>"
                                    "<rect x=\"0\" y=\"0\" width=\"512\" height=\"512\" fill=\"#CC3333\"/></g></g>"
                                    "<g><path d=\"M0 0 L1 1\" stroke=\"#000\" fill=\"none\"/></g></svg>";
  // READY is logged after the tap, so the signal comes only once the artwork was changed. The long
  // wait keeps the script from ending the run by itself.
  std::string script = "wait-for scene Coloring 20\nwait-for idle 20\nselect 1\ntap 540 960\nlog READY\nwait 100000\n";
  // The shell is replaced by env and env by the game, so the spawned process id is the game's own.
  // Without exec the signal could stop at the shell.
  std::string command = "exec env " + Command(script, "--open " + (dir / "one.svg").string()) + " > " +
                        (dir / "out.txt").string() + " 2>&1";
  pid_t pid = 0;
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  bool ready = false;
  // Polls for at most 600 × 50 ms, about 30 seconds plus the reading time.
  for (int i = 0; i < 600 && !ready; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ready = ReadAll(dir / "out.txt").find("READY") != std::string::npos;
  }
  // Sent even when READY never came, and the child is reaped before any further assertion can
  // leave the test, so no game process stays behind.
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::string out = ReadAll(dir / "out.txt");
  ASSERT_TRUE(ready) << out;
  // True only for a normal exit; a process killed by an unhandled SIGTERM would fail here.
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("Termination requested"), std::string::npos) << out;
  // Opened only after the game has ended, so its last writes are in the store.
  engine::PlayerPrefs::Open((dir / "data/config").string());
  EXPECT_EQ(engine::PlayerPrefs::GetString("LastModifiedFile"), "one.svg");
  engine::PlayerPrefs::Close();
}

// Where the catalogue comes from: with no host the installed catalogue, offline, gives
// the gallery the real server gives for the same folder; --catalogue-host wins over the
// environment; a host that is not a host name logs one line and plays the installed one.
TEST_F(HeadlessFlowTest, TheCatalogueSourceFollowsTheHost) {
  struct Case {
    const char* name;
    std::string environment;
    std::string arguments;
    std::string source;
  };
  std::string host = "127.0.0.1:" + std::to_string(server.Port());
  std::string trust = "NUMBRUSH_NET_CAFILE=" + (dir / "certs/ca.pem").string();
  // In the "option" case the environment names port 9 and the option the test server, so the
  // reported source shows which one won. The inner quotes keep 'cat alogue' a single argument.
  const Case cases[] = {
      {"embedded", "NUMBRUSH_NET_REACHABILITY=offline", "", "embedded"},
      {"option", trust + " NUMBRUSH_NET_REACHABILITY=online NUMBRUSH_CATALOGUE_HOST=127.0.0.1:9",
       "--catalogue-host " + host, host},
      {"not a host", "NUMBRUSH_NET_REACHABILITY=offline", "--catalogue-host 'cat alogue'", "embedded"},
  };
  std::vector<nlohmann::json> states;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Numbered by the states gathered so far (source-0, source-1, source-2), so no case finds data
    // stored by another.
    fs::path run = dir / (std::string("source-") + std::to_string(states.size()));
    fs::create_directories(run);
    std::ofstream(run / "script.txt") << "wait-for scene Main 20\nwait-for idle 20\ndump-state "
                                       << (run / "state.json").string() << "\nquit\n";
    // Both variables are unset first, so values inherited from the caller's shell cannot decide
    // the source; the case's own settings follow.
    std::string command = "env -u NUMBRUSH_CATALOGUE_EMBEDDED -u NUMBRUSH_CATALOGUE_HOST " + c.environment + " " +
                          NUMBRUSH_BINARY_DIR + "/bin/numbrush --headless --script " + (run / "script.txt").string() +
                          " --data-dir " + (run / "data").string() + " " + c.arguments + " > " +
                          (run / "out.txt").string() + " 2>&1";
    int status = std::system(command.c_str());
    std::string out = ReadAll(run / "out.txt");
    ASSERT_EQ(WEXITSTATUS(status), 0) << out;
    nlohmann::json state = nlohmann::json::parse(ReadAll(run / "state.json"));
    EXPECT_EQ(state["scene"], "Main") << out;
    EXPECT_EQ(state["catalogueSource"], c.source);
    size_t refusals = 0;
    for (size_t at = out.find("is not a host name"); at != std::string::npos; at = out.find("is not a host name", at + 1))
      ++refusals;
    // Only the third case expects a refusal: the first has no arguments, and the second ends on
    // its host.
    EXPECT_EQ(refusals, c.source == "embedded" && !c.arguments.empty() ? 1u : 0u) << out;
    states.push_back(state);
  }
  // The embedded run, states[0], is the reference for the others.
  for (const char* member : {"categoriesBasic", "categoriesStory", "categoriesFreestyle", "recentBasicArts",
                             "dailyArts", "recentFreestyleArts", "categoryBasicArts", "categoryStoryArts"})
    for (const nlohmann::json& state : states) EXPECT_EQ(state[member], states[0][member]) << member;
  EXPECT_EQ(states[0]["categoriesBasic"], 5);
}

// A data folder that cannot be made: one line saying so and where this run keeps its
// saves, and the game opens on the installed catalogue all the same.
TEST_F(HeadlessFlowTest, AnUnusableDataFolderGivesOneLineAndTheGameStillOpens) {
  std::ofstream(dir / "script.txt") << "wait-for scene Main 20\nwait-for idle 20\ndump-state "
                                    << (dir / "state.json").string() << "\nquit\n";
  // On Linux no folder can be created in /proc, not even by root, so this fails whoever runs the
  // test.
  std::string command = "env -u NUMBRUSH_CATALOGUE_EMBEDDED -u NUMBRUSH_CATALOGUE_HOST NUMBRUSH_NET_REACHABILITY=offline " +
                        std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush --headless --script " +
                        (dir / "script.txt").string() + " --data-dir /proc/numbrush-cannot-be-made > " +
                        (dir / "out.txt").string() + " 2>&1";
  int status = std::system(command.c_str());
  std::string out = ReadAll(dir / "out.txt");
  ASSERT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(State("state.json")["scene"], "Main") << out;
  size_t errors = 0;
  for (size_t at = out.find("[error]"); at != std::string::npos; at = out.find("[error]", at + 1)) ++errors;
  EXPECT_EQ(errors, 1u) << out;
  size_t line = out.find("[Shell] The data folder cannot be used (cannot create /proc/numbrush-cannot-be-made");
  ASSERT_NE(line, std::string::npos) << out;
  // The search starts at the matched message, and the path is the text between "keeps its saves in
  // " and " only".
  size_t from = out.find("keeps its saves in ", line) + std::string("keeps its saves in ").size();
  std::string fallback = out.substr(from, out.find(" only", from) - from);
  EXPECT_TRUE(fs::is_directory(fallback)) << fallback;
  std::error_code ignored;
  // This folder lies outside the fixture's, so TearDown does not reach it. The prefix check keeps
  // a misread path from being deleted recursively.
  if (fallback.starts_with("/tmp/numbrush-run-")) fs::remove_all(fallback, ignored);
}

}  // namespace
}  // namespace sceneflow
