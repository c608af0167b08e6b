/*
 * Runs coroutine tasks on an engine that the tests advance by hand, one frame per Step, and checks
 * when each task resumes and what ends it. Host is the component that owns the tasks: a coroutine
 * is created, handed to StartTask, and runs at once up to its first wait. Later frames resume it,
 * and it reports back through the journal or through pointers to the test's own variables. The
 * returned handle tells whether the task still runs.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/task_scheduler.h"
#include "engine/core/time.h"
#include "engine/testing/engine_harness.h"

using engine::GameObject;
using engine::Task;

namespace {

// Update, LateUpdate and the task write to one journal, so the order of its entries is the order
// of the steps within a frame.
struct Host : engine::Component {
  std::vector<std::string> journal;
  void Update() override { journal.push_back("Update"); }
  void LateUpdate() override { journal.push_back("LateUpdate"); }

  Task NextFrameThenEnd() {
    journal.push_back("task:start");
    co_await engine::NextFrame();
    journal.push_back("task:next");
    co_await engine::EndOfFrame();
    journal.push_back("task:end");
  }
  Task WaitSeconds(float s, bool* done) {
    co_await engine::Seconds(s);
    *done = true;
  }
  // Has no end of its own, so it stops only from outside. It counts before it waits, which makes
  // the count one higher than the number of frames that resumed it.
  Task Forever(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await engine::NextFrame();
    }
  }
  // Each step appends a decimal digit to the number, so the final value spells the order in which
  // the steps ran.
  Task Child(int* order) {
    *order = *order * 10 + 1;
    co_await engine::NextFrame();
    *order = *order * 10 + 2;
  }
  Task Parent(int* order) {
    // The child's 1 and 2 must both be written before the parent adds its 3.
    co_await Child(order);
    *order = *order * 10 + 3;
  }
};

TEST(Tasks, RunToFirstWaitThenNextFrameBeforeLateUpdateThenEndOfFrame) {
  engine::EngineHarness h;
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  h.Step();
  // The first Step has already put its own Update and LateUpdate in the journal; they would spoil
  // the exact comparisons below.
  host->journal.clear();
  host->StartTask(host->NextFrameThenEnd());
  // No frame has run since StartTask, so this entry shows that the call itself runs the task up to
  // its first wait.
  EXPECT_EQ(host->journal, (std::vector<std::string>{"task:start"}));
  host->journal.clear();
  h.Step();
  EXPECT_EQ(host->journal, (std::vector<std::string>{"Update", "task:next", "LateUpdate", "task:end"}));
}

// Frames last 0.1 s here, so a wait of 0.35 s ends on the first frame past it: 0.3 s is too little
// after three frames, 0.4 s is enough after the fourth.
TEST(Tasks, SecondsWaitOnTheManualClock) {
  engine::EngineHarness h(0.1);
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  bool done = false;
  host->StartTask(host->WaitSeconds(0.35f, &done));
  h.RunFrames(3);
  EXPECT_FALSE(done);  // 0.3 s have passed
  h.Step();
  EXPECT_TRUE(done);
}

// At half speed a frame of 0.1 s adds 0.05 s of scaled time. Three frames give 0.15 s and the
// fourth reaches the 0.2 s asked for; unscaled, the wait would be over within the first three.
TEST(Tasks, SecondsWaitFollowsTimeScale) {
  engine::EngineHarness h(0.1);
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  bool done = false;
  engine::Time::SetTimeScale(0.5f);
  host->StartTask(host->WaitSeconds(0.2f, &done));
  h.RunFrames(3);
  EXPECT_FALSE(done);
  h.Step();
  EXPECT_TRUE(done);
  // The scale is static and not part of the component, so it is put back to normal speed here.
  engine::Time::SetTimeScale(1.0f);
}

TEST(Tasks, DisablingOrDestroyingTheOwnerEndsItsTasks) {
  engine::EngineHarness h;
  for (bool destroy : {false, true}) {
    GameObject* o = GameObject::Create("h");
    auto* host = o->AddComponent<Host>();
    int ticks = 0;
    engine::TaskHandle t = host->StartTask(host->Forever(&ticks));
    h.RunFrames(2);
    // One tick comes from StartTask itself and one from each of the two frames.
    EXPECT_EQ(ticks, 3);
    if (destroy) {
      GameObject::Destroy(o);
      h.Step();  // the owner goes at the end of this frame, its task with it
    } else {
      o->SetActive(false);
    }
    EXPECT_FALSE(t.IsRunning());
    // Taken after the task has ended, since the frame that destroys the owner may still tick once
    // more.
    int after = ticks;
    h.RunFrames(2);
    EXPECT_EQ(ticks, after);
  }
}

TEST(Tasks, StopOneByHandleByNameAndAll) {
  engine::EngineHarness h;
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  int a = 0, b = 0, c = 0;
  engine::TaskHandle ta = host->StartTask(host->Forever(&a), "a");
  engine::TaskHandle tb = host->StartTask(host->Forever(&b), "b");
  engine::TaskHandle tc = host->StartTask(host->Forever(&c), "c");
  host->StopTask(ta);
  host->StopTask("b");
  EXPECT_FALSE(ta.IsRunning());
  EXPECT_FALSE(tb.IsRunning());
  EXPECT_TRUE(tc.IsRunning());
  h.Step();
  // Only the third task is left to be resumed: one count at its start, one in this frame.
  EXPECT_EQ(c, 2);
  host->StopAllTasks();
  EXPECT_FALSE(tc.IsRunning());
}

TEST(Tasks, AwaitingAChildTaskResumesWhenItFinishes) {
  engine::EngineHarness h;
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  int order = 0;
  engine::TaskHandle t = host->StartTask(host->Parent(&order));
  EXPECT_EQ(order, 1);
  h.Step();
  // A single frame finishes the child (12) and also resumes the parent (123); the parent does not
  // wait for a further frame.
  EXPECT_EQ(order, 123);
  EXPECT_FALSE(t.IsRunning());
}

// A task that runs for the whole game and awaits one child after another (the script
// runner does, once per command) keeps records of its running children only.
TEST(Tasks, FinishedChildrenLeaveTheirParentsRecords) {
  engine::EngineHarness h;
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  struct Local {
    static Task OneFrame(int* count) {
      ++*count;
      co_await engine::NextFrame();
    }
    static Task Children(int* count, bool* done) {
      for (int i = 0; i < 40; ++i) co_await OneFrame(count);
      *done = true;
      // Keeps the parent alive after its last child, so that its records can be counted while it
      // is still running.
      co_await engine::Until([] { return false; });
    }
  };
  int count = 0;
  bool done = false;
  engine::TaskHandle t = host->StartTask(Local::Children(&count, &done));
  engine::TaskScheduler& tasks = h.GetEngine().Tasks();
  // Each child takes one frame, so about 40 frames are enough; the limit of 100 keeps a stuck task
  // from hanging the test.
  for (int frame = 0; frame < 100 && !done; ++frame) {
    EXPECT_LE(tasks.ChildRecordCount(t.id), 1u) << frame;
    h.Step();
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(count, 40);
  EXPECT_TRUE(t.IsRunning());
  EXPECT_EQ(tasks.ChildRecordCount(t.id), 0u);
}

TEST(Tasks, UntilChecksEachFrameAndStartRefusedWhenInactive) {
  engine::EngineHarness h;
  GameObject* o = GameObject::Create("h");
  auto* host = o->AddComponent<Host>();
  bool flag = false, done = false;
  struct Local {
    static Task Wait(bool* flag, bool* done) {
      co_await engine::Until([flag] { return *flag; });
      *done = true;
    }
  };
  host->StartTask(Local::Wait(&flag, &done));
  h.RunFrames(3);
  EXPECT_FALSE(done);
  // The condition reads the variable through a pointer, so the change is seen at the check in the
  // next frame.
  flag = true;
  h.Step();
  EXPECT_TRUE(done);

  o->SetActive(false);
  engine::LogCapture log;
  // A refused start gives a handle that tests as false, and a warning in the log.
  EXPECT_FALSE(host->StartTask(Local::Wait(&flag, &done)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not active"));
}

TEST(Tasks, ATaskMayDeactivateItsOwnObject) {
  engine::EngineHarness h;
  GameObject* o = GameObject::Create("h");
  auto* host = o->AddComponent<Host>();
  bool after = false;
  struct Local {
    static Task SelfStop(GameObject* o, bool* after) {
      co_await engine::NextFrame();
      o->SetActive(false);  // ends this very task once it suspends
      // The deactivated owner's task gets as far as this wait and is not resumed from it, so the
      // assignment below stays undone.
      co_await engine::NextFrame();
      *after = true;
    }
  };
  host->StartTask(Local::SelfStop(o, &after));
  h.RunFrames(3);
  EXPECT_FALSE(after);
}

}  // namespace
