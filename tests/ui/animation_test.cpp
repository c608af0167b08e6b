// Tweens, clips, animators, press feedback and the toast.
#include "app/UI/Misc/UIButtonScale.h"
#include "app/UI/UINotification.h"
#include "engine/core/time.h"
#include "engine/ui/animation_player.h"
#include "engine/ui/animator.h"
#include "engine/ui/easing.h"
#include "engine/ui/tween.h"
#include "tests/ui/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

// The back curves leave the range 0 to 1 on purpose: OutBack passes 1 before it settles and InBack
// first dips below 0. Clamping the eased value would break both, so the middle of each curve is
// checked as well as its ends.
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
  // The overshoot is gone once the tween lands, so the scale is read after every step. The twenty
  // steps also have to cover the 0.25 s tween, which needs frames of at least 12.5 ms.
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
  // Adding 100 instead of 1 tells the two calls apart: if the destroyed owner's call still ran,
  // the count would be 100 at the first check.
  Tween::DelayedCall(0.5f, [&] { calls += 100; }, owner);
  GameObject::Destroy(owner);
  // 0.9 s is past the dropped call's 0.5 s but short of the other's 1 s; the next 0.2 s brings the
  // total to 1.1 s.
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
  // The last argument of the Outro state names the state that follows when its clip ends, so
  // IdleOutro is reached without a second trigger.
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
  // 0.4 s outlasts the 0.3 s clip. IdleOutro has no clip of its own, so the scale stays at the
  // last key, 0.5.
  harness->RunFor(0.4);
  EXPECT_TRUE(animator->IsInState("IdleOutro"));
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
  // Halfway through the 0.5 s clip the scale should be 0.5. It grows by 2 per second, so the
  // tolerance of 0.05 allows 25 ms of frame rounding.
  harness->RunFor(0.25);
  EXPECT_NEAR(o->LocalScale().x, 0.5f, 0.05f);
  harness->RunFor(0.3);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(ended, "Pop");
}

// Gives each test a button with press feedback that has already run one frame before the first
// pointer event. The tests call the handlers directly with a default event.
class ButtonScaleTest : public UITest {
 public:
  void SetUp() override {
    UITest::SetUp();
    object = GameObject::Create("Button");
    feedback = object->AddComponent<UIButtonScale>();
    harness->Step();
  }
  PointerEventData data;
  GameObject* object = nullptr;
  UIButtonScale* feedback = nullptr;
};

TEST_F(ButtonScaleTest, ReleaseHalfwaySpringsBackFromThePartScale) {
  feedback->OnPointerDown(data);
  harness->RunFor(0.1);  // half of the 0.2 s shrink
  float part = object->LocalScale().x;
  EXPECT_LT(part, 1.0f);
  EXPECT_GT(part, 0.9f);
  feedback->OnPointerUp(data);
  // The spring back must start from the scale reached so far; starting from the full press scale
  // of 0.9 would make the button jump on a quick tap.
  EXPECT_FLOAT_EQ(feedback->m_currentOrigin.x, part);
  harness->Step();
  EXPECT_GT(object->LocalScale().x, part);
  harness->RunFor(0.3);
  EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
  // Leaving while pressed springs back too.
  feedback->OnPointerDown(data);
  harness->RunFor(0.3);
  EXPECT_FLOAT_EQ(object->LocalScale().x, 0.9f);
  feedback->OnPointerExit(data);
  harness->RunFor(0.3);
  EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
}

// A time scale of zero or less turns the feedback off: a press neither snaps to the small scale
// nor animates towards it.
TEST_F(ButtonScaleTest, ZeroTimeScaleNeverChangesTheScale) {
  for (float t : {0.0f, -1.0f}) {
    feedback->timeScale = t;
    feedback->OnPointerDown(data);
    harness->RunFor(0.5);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f) << t;
  }
}

TEST_F(UITest, ToastRestartsItsDelayOnASecondShow) {
  GameObject* parent = GameObject::Create("Root");
  GameObject* o = GameObject::Create("Toast", parent);
  GameObject::Create("Sibling", parent);
  auto* toast = o->AddComponent<UINotification>();
  toast->delayToClose = 2.0f;
  o->SetActive(false);
  harness->Step();
  toast->OnShow();
  EXPECT_TRUE(o->ActiveSelf());
  // The toast was created before its sibling, at index 0, so index 1 shows that OnShow moved it to
  // the end.
  EXPECT_EQ(o->SiblingIndex(), 1);  // drawn on top
  harness->RunFor(1.5);
  toast->OnShow();
  harness->RunFor(1.5);
  EXPECT_TRUE(o->ActiveSelf());  // 3 s after the first show, 1.5 s after the second
  // Now 2.1 s have passed since the second show, just over the 2 s delay.
  harness->RunFor(0.6);
  EXPECT_FALSE(o->ActiveSelf());
  toast->OnShow();
  toast->OnClickClose();
  EXPECT_FALSE(o->ActiveSelf());
}

}  // namespace ui_test
