// A screen hidden and shown again before its hide has finished: the screen shown is a
// live one and the history gains or loses nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/UI/Screens/AScreen.h"
#include "app/UI/UIScreenManager.h"
#include "engine/core/resources.h"
#include "engine/render/screen.h"
#include "engine/testing/engine_harness.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

using namespace engine;
using namespace engine::ui;
using Names = std::vector<std::string>;

void RegisterScreen(const std::string& name, bool root, bool outro) {
  // The builder runs later, each time the screen is instantiated, so it captures the name and
  // flags by value; references would dangle by then.
  Resources::RegisterTemplate("Prefabs/UI/Screens/" + name, [=](GameObject& object) {
    RectTransform::Of(&object)->Stretch();
    object.AddComponent<Image>();
    auto* screen = object.AddComponent<AScreen>();
    screen->isRootScreen = root;
    if (outro) {
      auto clip = AnimationClip::Create("Outro");
      // Fades from opaque to invisible in 0.3 s. The state holding this clip names "IdleOutro" as
      // the one that follows, which marks the end of the exit.
      clip->AddTrack("", AnimatedProperty::Alpha, {{0, 1}, {0.3f, 0}});
      auto controller = AnimatorController::Create();
      controller->AddState("Idle").AddState("Outro", clip, "IdleOutro").AddState("IdleOutro");
      controller->AddTransition("", "Intro", "Idle").AddTransition("", "Outro", "Outro");
      // Only a screen with an exit animation gets an Animator. The others have nothing to wait for
      // when they are hidden, so the two tests cover both ways of leaving.
      object.AddComponent<Animator>()->SetController(controller);
    }
  });
}

class ScreenReshowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1080, 1920);
    harness = std::make_unique<EngineHarness>();
    RegisterScreen("Home", true, false);
    RegisterScreen("List", false, false);
    RegisterScreen("Fading", false, true);
    GameObject* canvas = GameObject::Create("UI");
    canvas->AddComponent<Canvas>();
    GameObject* holder = GameObject::Create("Manager");
    // The holder is switched off while the manager is added, so that uiRoot is set before
    // activation starts the manager.
    holder->SetActive(false);
    manager = holder->AddComponent<UIScreenManager>();
    manager->uiRoot = canvas->GetRef();
    holder->SetActive(true);
    harness->Step();
  }
  void TearDown() override {
    // The scene goes first, while the screen size it was laid out for still holds.
    harness.reset();
    Screen::Reset();
  }
  Names Active() const {
    Names out;
    for (AScreen* s : manager->GetActiveScreenList()) out.push_back(s->ScreenName());
    return out;
  }
  std::unique_ptr<EngineHarness> harness;
  UIScreenManager* manager = nullptr;
};

TEST_F(ScreenReshowTest, HiddenAndShownInOneFrameStaysShown) {
  manager->Show("Home");
  manager->Show("List");
  harness->Step();
  manager->Hide("List");  // waits to be destroyed at the end of the frame
  // Must bring a live screen: the old one is already condemned, and handing it back would leave
  // nothing after this frame.
  manager->Show("List");
  // The first frame carries out the pending destruction, and the second shows that the new screen
  // outlives it.
  harness->Step();
  harness->Step();
  ASSERT_NE(manager->GetActiveScreen("List"), nullptr);
  EXPECT_TRUE(manager->GetActiveScreen("List")->Object()->ActiveInHierarchy());
  EXPECT_EQ(Active(), Names{"List"});
  // The newest screen stands first. "List" must appear once, neither lost with the hidden object
  // nor entered again by the second Show.
  EXPECT_EQ(manager->screenStacks, (Names{"List", "Home"}));
  manager->Back();
  harness->Step();
  EXPECT_EQ(Active(), Names{"Home"});
  EXPECT_EQ(manager->screenStacks, Names{"Home"});
}

TEST_F(ScreenReshowTest, ShowingAScreenDuringItsExitAnimationCancelsTheHide) {
  manager->Show("Home");
  manager->Show("List");
  manager->Show("Fading");
  harness->Step();
  ASSERT_EQ(manager->screenStacks, (Names{"Fading", "List", "Home"}));
  manager->Back();  // the exit animation starts
  // 0.1 s is well inside the 0.3 s fade, so the hide is still under way when the screen is shown
  // again.
  harness->RunFor(0.1);
  manager->Show("Fading");
  // Longer than the whole fade: a hide that had not been cancelled would have finished by now and
  // removed the screen.
  harness->RunFor(1.0);
  EXPECT_EQ(Active(), Names{"Fading"});
  EXPECT_EQ(manager->screenStacks, (Names{"Fading", "List", "Home"}));
  manager->Back();  // one back, one entry
  harness->RunFor(1.0);
  EXPECT_EQ(Active(), Names{"List"});
  EXPECT_EQ(manager->screenStacks, (Names{"List", "Home"}));
}

}  // namespace
