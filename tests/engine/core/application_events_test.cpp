// The application's pause, resume and quit, and SIGTERM ending the frame loop.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "engine/core/application_events.h"
#include "engine/testing/engine_harness.h"

namespace {

TEST(ApplicationEvents, PauseAndResumeAreRaisedOnChangeAndQuitOncePerRun) {
  engine::EngineHarness harness;
  std::vector<int> seen;  // 1 paused, 0 resumed, 2 quit
  engine::Subscription pause = engine::ApplicationEvents::OnApplicationPause.Add([&](bool p) { seen.push_back(p); });
  engine::Subscription quit = engine::ApplicationEvents::OnApplicationQuit.Add([&] { seen.push_back(2); });
  engine::ApplicationEvents::Resume();  // not paused: nothing
  engine::ApplicationEvents::Pause();
  engine::ApplicationEvents::Pause();
  EXPECT_TRUE(engine::ApplicationEvents::IsPaused());
  engine::ApplicationEvents::Resume();
  engine::ApplicationEvents::Quit();
  engine::ApplicationEvents::Quit();
  // Of the six calls only three raise anything: the first Pause gives 1, the second Resume 0 and
  // the first Quit 2.
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 2}));
}

TEST(ApplicationEvents, SigtermEndsTheFrameLoopAtTheNextFrame) {
  engine::EngineHarness harness;
  engine::ApplicationEvents::InstallSignalHandlers();
  std::raise(SIGTERM);  // caught: the process goes on
  // raise() returns after the handler has run, so the handler itself must only leave a request;
  // the next Step turns it into a quit.
  EXPECT_FALSE(harness.GetEngine().QuitRequested());
  harness.Step();
  EXPECT_TRUE(harness.GetEngine().QuitRequested());
  EXPECT_EQ(harness.GetEngine().ExitCode(), 0);
  EXPECT_FALSE(engine::ApplicationEvents::TakeTerminationRequest());  // taken once
  // Signal handlers belong to the whole process, so the defaults go back for the tests that
  // follow.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

TEST(ApplicationEvents, ANewEngineStartsANewRun) {
  std::vector<int> seen;
  // Subscribed before either engine exists, so this one listener hears the quits of both runs.
  engine::Subscription quit = engine::ApplicationEvents::OnApplicationQuit.Add([&] { seen.push_back(2); });
  {
    engine::EngineHarness first;
    engine::ApplicationEvents::Pause();
    engine::ApplicationEvents::Quit();
  }
  engine::EngineHarness second;
  // The first run ended paused and already quit; a new engine must clear both, or this check fails
  // and the Quit below raises nothing.
  EXPECT_FALSE(engine::ApplicationEvents::IsPaused());
  engine::ApplicationEvents::Quit();
  EXPECT_EQ(seen, (std::vector<int>{2, 2}));
}

}  // namespace
