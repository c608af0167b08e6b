/*
 * Checks events and delayed calls, mainly what happens when listeners or owners go away at awkward
 * moments. The event tests record calls in a vector, so order and omissions both show. The
 * delayed-call tests step an engine in frames of 0.1 s and count what has fired.
 */
#include <gtest/gtest.h>

#include "engine/core/delayed_calls.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/testing/engine_harness.h"

namespace {

TEST(Events, ListenersRunInOrderAndSubscriptionsRemoveThemselves) {
  engine::Event<int> e;
  std::vector<int> seen;
  engine::Subscription a = e.Add([&](int v) { seen.push_back(v * 1); });
  {
    engine::Subscription b = e.Add([&](int v) { seen.push_back(v * 10); });
    EXPECT_EQ(e.ListenerCount(), 2u);
    e.Raise(2);
  }
  e.Raise(3);
  // Raising 2 reaches both listeners (2, then 20); b ends with its scope, so raising 3 adds only
  // 3.
  EXPECT_EQ(seen, (std::vector<int>{2, 20, 3}));
  a.Reset();
  EXPECT_FALSE(e.HasListeners());
}

TEST(Events, RemovalDuringRaise) {
  engine::Event<> e;
  std::vector<std::string> seen;
  engine::Subscription first, second, third;
  first = e.Add([&] {
    seen.push_back("first");
    first.Reset();   // itself
    third.Reset();   // one still to come in this raise
  });
  second = e.Add([&] {
    seen.push_back("second");
    e.AddPermanent([&] { seen.push_back("late"); });  // waits for the next raise
  });
  third = e.Add([&] { seen.push_back("third"); });
  e.Raise();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  seen.clear();
  e.Raise();
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "late"}));
}

TEST(Events, SubscriptionOutlivingItsEventIsHarmless) {
  engine::Subscription s;
  {
    engine::Event<> e;
    s = e.Add([] {});
  }
  EXPECT_FALSE(s.Active());
  s.Reset();
}

// Adds nothing of its own; it is a concrete component to call Invoke on.
struct Invoker : engine::Component {};

TEST(DelayedCalls, StartCancelPendingAndOwnerDestroyed) {
  engine::EngineHarness h(0.1);
  auto* c = engine::GameObject::Create("o")->AddComponent<Invoker>();
  int fired = 0;
  c->Invoke("a", 0.25f, [&] { fired += 1; });
  // Adding 1, 10 or 100 lets the total show which calls ran.
  c->Invoke("b", 0.25f, [&] { fired += 10; });
  EXPECT_TRUE(c->IsInvoking("a"));
  c->CancelInvoke("b");
  EXPECT_FALSE(c->IsInvoking("b"));
  // Two frames make 0.2 s, short of the 0.25 s delay; the third reaches 0.3 s and fires.
  h.RunFrames(2);
  EXPECT_EQ(fired, 0);
  h.Step();
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(c->IsInvoking("a"));

  c->Invoke("c", 0.1f, [&] { fired += 100; });
  // The owner goes before its call is due, so the 100 is never added.
  engine::GameObject::Destroy(c->Object());
  h.RunFrames(3);
  EXPECT_EQ(fired, 1);
}

TEST(DelayedCalls, ACallMayStartAnother) {
  engine::EngineHarness h(0.1);
  auto* c = engine::GameObject::Create("o")->AddComponent<Invoker>();
  int fired = 0;
  c->Invoke("a", 0.0f, [&] {
    ++fired;
    // Even with no delay, the new call waits for the next frame, so each Step adds exactly one.
    c->Invoke("a", 0.0f, [&] { ++fired; });  // the same name, restarted from inside
  });
  h.Step();
  EXPECT_EQ(fired, 1);
  h.Step();
  EXPECT_EQ(fired, 2);
}

}  // namespace
