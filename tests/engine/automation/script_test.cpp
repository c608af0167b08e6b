/*
 * Runs small text scripts through the engine's script runner and checks the log, the clock and the
 * exit code they leave. Most tests build a ScriptRun, start capturing the log, then step frames
 * until the script quits the engine. The last test starts the real binary through the shell
 * instead and judges it by its exit code and the files it leaves in its data folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/automation/script_commands.h"
#include "engine/automation/script_runner.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/engine_harness.h"

namespace {

// The harness is declared first so that an engine exists before the constructor creates the
// runner's game object.
struct ScriptRun {
  engine::EngineHarness harness;
  engine::ScriptRunner* runner = nullptr;
  explicit ScriptRun(const std::string& text) {
    engine::ScriptCommands::RegisterBuiltins();
    runner = engine::GameObject::Create("runner")->AddComponent<engine::ScriptRunner>();
    runner->SetScript(text, "test.script");
  }
  int Run(int maxFrames = 100000) {
    // The frame cap keeps a script that never quits from hanging the test.
    for (int i = 0; i < maxFrames && !harness.GetEngine().QuitRequested(); ++i) harness.Step();
    return harness.GetEngine().ExitCode();
  }
};

TEST(Script, WaitRunsExactSecondsOfFrames) {
  ScriptRun run("# comment\n\nwait 2.5\nlog \"all done\"\n");
  engine::LogCapture log;
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(log.Contains("[Script] all done"));
  // The tolerance is two frames at 60 per second, about 0.033 s.
  EXPECT_NEAR(engine::Time::UnscaledTimeSinceStart(), 2.5, 2.0 / 60.0);
}

TEST(Script, FramesCountsFrames) {
  ScriptRun run("frames 10\nquit\nlog never\n");
  engine::LogCapture log;
  int64_t before = engine::Time::FrameCount();
  EXPECT_EQ(run.Run(), 0);
  EXPECT_GE(engine::Time::FrameCount() - before, 10);
  EXPECT_LE(engine::Time::FrameCount() - before, 12);
  EXPECT_FALSE(log.Contains("never"));
}

TEST(Script, ErrorsNameTheLineAndEndWithNonZeroExit) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"log a\nfly 3\n", "test.script:2: unknown command 'fly'"},
      {"wait soon\n", "test.script:1: 'soon' is not a number"},
      {"frames\n", "test.script:1: wrong number of arguments; usage: frames N"},
  };
  for (const auto& c : cases) {
    ScriptRun run(c.script);
    // Capture starts after SetScript, so these errors must be logged while frames run.
    engine::LogCapture log;
    EXPECT_EQ(run.Run(), 1) << c.script;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message)) << c.script;
  }
}

TEST(Shell, BinaryRunsAScriptAndRejectsBadOptions) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("numbrush_shell_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "ok.txt") << "log hello\nwait 0.5\n";
  std::ofstream(dir / "bad.txt") << "jump\n";
  std::string bin = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush";
  auto run = [&](const std::string& args) {
    std::string cmd = bin + " " + args + " > " + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: on Linux, exit code 1 arrives as 256.
    return WEXITSTATUS(status);
  };
  std::string data = "--data-dir " + (dir / "data").string();
  EXPECT_EQ(run("--headless --script " + (dir / "ok.txt").string() + " " + data), 0);
  EXPECT_TRUE(fs::exists(dir / "data" / "numbrush.log"));
  EXPECT_TRUE(fs::exists(dir / "data" / "config"));
  EXPECT_EQ(run("--headless --script " + (dir / "bad.txt").string() + " " + data), 1);
  // Rejected options exit with 2, which tells them apart from a failing script's 1.
  EXPECT_EQ(run("--frobnicate"), 2);
  EXPECT_EQ(run("--headless"), 2);
  EXPECT_EQ(run("--help"), 0);
  fs::remove_all(dir);
}

}  // namespace
