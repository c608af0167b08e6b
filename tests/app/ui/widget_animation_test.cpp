// The game's press feedback and toast, driven by the interface toolkit's tweens.
#include "app/ui-kit/UIButtonScale.h"
#include "app/ui-kit/UINotification.h"
#include "engine/ui/pointer_event_data.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

// Drives the press feedback and the toast by calling their handlers directly, then advances the
// harness clock and reads back the object's scale or active flag. The button tests share one
// object, stepped one frame in SetUp before any pointer event; the toast test builds its own small
// tree.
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
  // The spring back must start from the scale reached so far, or a quick tap would make the button
  // jump.
  EXPECT_FLOAT_EQ(feedback->m_currentOrigin.x, part);
  harness->Step();
  EXPECT_GT(object->LocalScale().x, part);
  harness->RunFor(0.3);
  EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
  // Leaving while pressed springs back too.
  feedback->OnPointerDown(data);
  // Longer than the 0.2 s shrink, so the scale has settled at 0.9 before the pointer leaves.
  harness->RunFor(0.3);
  EXPECT_FLOAT_EQ(object->LocalScale().x, 0.9f);
  feedback->OnPointerExit(data);
  harness->RunFor(0.3);
  EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
}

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
  // Created after the toast, so index 1 below shows that OnShow moved the toast last.
  GameObject::Create("Sibling", parent);
  auto* toast = o->AddComponent<UINotification>();
  toast->delayToClose = 2.0f;
  o->SetActive(false);
  harness->Step();
  toast->OnShow();
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_EQ(o->SiblingIndex(), 1);  // drawn on top
  harness->RunFor(1.5);
  toast->OnShow();
  harness->RunFor(1.5);
  EXPECT_TRUE(o->ActiveSelf());  // 3 s after the first show, 1.5 s after the second
  // 1.5 + 0.6 = 2.1 s after the second show, just past the 2 s delay.
  harness->RunFor(0.6);
  EXPECT_FALSE(o->ActiveSelf());
  toast->OnShow();
  // No frame runs in between, so closing must hide the toast at once.
  toast->OnClickClose();
  EXPECT_FALSE(o->ActiveSelf());
}

}  // namespace ui_test
