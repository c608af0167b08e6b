// Tweens, clips and animators.
#include "engine/core/time.h"
#include "engine/ui/animation_player.h"
#include "engine/ui/animator.h"
#include "engine/ui/easing.h"
#include "engine/ui/tween.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

// Checks time-driven animation from the bottom up: easing curves as plain functions, then tweens
// and delayed calls, then clips driven by a state machine or played by name. Apart from the
// curves, each test sets up an object, advances the harness by frames or seconds, and reads back
// the object's scale and the callbacks that ran.
TEST(Easing, BackCurvesOvershootAndLand) {
  EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutBack, 0), 0);
  EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, 1), 1, 1e-6);
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.3f), 0.0f);
  EXPECT_NEAR(Easing::Evaluate(Ease::InBack, 1), 1, 1e-6);
}

TEST_F(UITest, ScaleTweensEaseAndCallBack) {
  GameObject* o = GameObject::Create("Panel");
  o->SetLocalScale({0.75f, 0.75f, 0.75f});
  int done = 0;
  Tween::ScaleTo(o, {1, 1, 1}, 0.25f, Ease::OutBack, [&] { ++done; });
  bool overshot = false;
  // The overshoot lasts only part of the tween, so the scale is sampled after each frame and the
  // flag latches. An eased value of 1.1 gives 0.75 + 0.25 * 1.1 = 1.025. The twenty frames must
  // outlast the 0.25 seconds.
  for (int i = 0; i < 20; ++i) {
    harness->Step();
    overshot = overshot || o->LocalScale().x > 1.0f;
  }
  EXPECT_TRUE(overshot);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(o->LocalScale().x, 1);

  // Delayed calls follow game time; a destroyed owner drops them.
  int calls = 0;
  Tween::DelayedCall(1.0f, [&] { ++calls; });
  GameObject* owner = GameObject::Create("Owner");
  Tween::DelayedCall(0.5f, [&] { calls += 100; }, owner);
  GameObject::Destroy(owner);
  // 0.9 seconds is past the owned call's 0.5 but short of the free call's 1.0, so a dropped call
  // that still ran would show as 100.
  harness->RunFor(0.9);
  EXPECT_EQ(calls, 0);
  harness->RunFor(0.2);
  EXPECT_EQ(calls, 1);
}

TEST_F(UITest, AnimatorWalksItsStatesOnTriggers) {
  GameObject* o = GameObject::Create("Screen");
  auto outro = AnimationClip::Create("Outro");
  outro->AddTrack("", AnimatedProperty::Scale, {{0, 1}, {0.3f, 0.5f}});
  auto controller = AnimatorController::Create();
  // The third argument names the state to enter when the clip ends, so no trigger is needed to
  // leave Outro.
  controller->AddState("Idle").AddState("Outro", outro, "IdleOutro").AddState("IdleOutro");
  controller->AddTransition("", "Outro", "Outro");
  auto* animator = o->AddComponent<Animator>();
  animator->SetController(controller);
  std::vector<std::string> ended;
  auto sub = animator->stateEnded.Add([&](const std::string& s) { ended.push_back(s); });
  harness->Step();
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->SetTrigger("Outro");
  harness->Step();
  EXPECT_TRUE(animator->IsInState("Outro"));
  harness->RunFor(0.4);
  EXPECT_TRUE(animator->IsInState("IdleOutro"));
  // IdleOutro has no clip, and the scale stays at the last key of the one before.
  EXPECT_FLOAT_EQ(o->LocalScale().x, 0.5f);
  EXPECT_NE(std::find(ended.begin(), ended.end(), "Outro"), ended.end());
  // A trigger without a transition waits.
  animator->SetTrigger("Nowhere");
  harness->Step();
  EXPECT_TRUE(animator->IsTriggerSet("Nowhere"));
}

TEST_F(UITest, AnimationPlayerPlaysByNameAndReportsTheEnd) {
  GameObject* o = GameObject::Create("Thing");
  auto* player = o->AddComponent<AnimationPlayer>();
  auto clip = AnimationClip::Create("Pop");
  clip->AddTrack("", AnimatedProperty::Scale, {{0, 0}, {0.5f, 1}});
  player->AddClip(clip, "Pop");
  std::string ended;
  auto sub = player->clipEnded.Add([&](const std::string& n) { ended = n; });
  EXPECT_FALSE(player->Play("Missing"));
  EXPECT_TRUE(player->Play("Pop"));
  EXPECT_TRUE(player->IsPlaying("Pop"));
  // Half of the 0.5 second clip, so the scale is near 0.5; the later 0.3 brings the total to 0.55,
  // past the end.
  harness->RunFor(0.25);
  EXPECT_NEAR(o->LocalScale().x, 0.5f, 0.05f);
  harness->RunFor(0.3);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(ended, "Pop");
}

}  // namespace ui_test
