// The screen stack: shows, hides, history, root and switch screens, exit clips and
// the "IdleOutro" wait.
#include <utility>

#include "app/ui-kit/PopupManager.h"
#include "app/UIPrefabs.h"
#include "app/finishing/WaterMark.h"
#include "app/ui-kit/AScreen.h"
#include "app/ui-kit/UINotification.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/settings.h"
#include "engine/device/device.h"
#include "engine/device/share_sheet.h"
#include "engine/ui/animator.h"
#include "engine/ui/back_key.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

namespace {
struct Flags {
  bool modal = false, root = false, switchScreen = false, exitClip = false, animator = false;
};

void RegisterScreen(const std::string& name, Flags f) {
  Resources::RegisterTemplate("Prefabs/UI/Screens/" + name, [f](GameObject& root) {
    RectTransform::Of(&root)->Stretch();
    root.AddComponent<Image>();
    auto* screen = root.AddComponent<AScreen>();
    screen->isModal = f.modal;
    screen->isRootScreen = f.root;
    screen->isSwitch = f.switchScreen;
    if (f.exitClip) {
      screen->exitClip = AnimationClip::Create("Exit");
      screen->exitClip->AddTrack("", AnimatedProperty::Scale, {{0, 1}, {0.5f, 0.8f}});
    }
    if (f.animator) {
      auto outro = AnimationClip::Create("Outro");
      outro->AddTrack("", AnimatedProperty::Alpha, {{0, 1}, {0.3f, 0}});
      auto c = AnimatorController::Create();
      c->AddState("Idle").AddState("Outro", outro, "IdleOutro").AddState("IdleOutro");
      c->AddTransition("", "Intro", "Idle").AddTransition("", "Outro", "Outro");
      root.AddComponent<Animator>()->SetController(c);
    }
  });
}
}  // namespace

class ScreenManagerTest : public UITest {
 public:
  void SetUp() override {
    UITest::SetUp();
    RegisterScreen("Home", {.root = true});
    RegisterScreen("List", {});
    RegisterScreen("Dialog", {.modal = true});
    RegisterScreen("Details", {.modal = true, .exitClip = true});
    RegisterScreen("Fading", {.animator = true});
    RegisterScreen("TabA", {.modal = true, .switchScreen = true});
    RegisterScreen("TabB", {.modal = true, .switchScreen = true});
    GameObject* canvas = MakeCanvas("UI");
    GameObject* holder = GameObject::Create("Manager");
    holder->SetActive(false);
    manager = holder->AddComponent<UIScreenManager>();
    manager->uiRoot = canvas->GetRef();
    holder->SetActive(true);
    harness->Step();
  }
  std::vector<std::string> Stack() const { return manager->screenStacks; }
  std::vector<std::string> Active() const {
    std::vector<std::string> out;
    for (AScreen* s : manager->GetActiveScreenList()) out.push_back(s->ScreenName());
    return out;
  }
  UIScreenManager* manager = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ScreenManagerTest, ShowsStackAndModalRules) {
  EXPECT_EQ(UIScreenManager::Instance(), manager);
  manager->Show("Home");
  manager->Show("Home");  // already active: nothing
  EXPECT_EQ(Stack(), Names{"Home"});
  manager->Show("List");  // not modal: Home hides (kept: root)
  EXPECT_EQ(Active(), Names{"List"});
  EXPECT_EQ(Stack(), (Names{"List", "Home"}));
  manager->Show("Dialog");  // modal: List stays under it
  EXPECT_EQ(Active(), (Names{"Dialog", "List"}));
  manager->Show("Missing");  // no template
  EXPECT_EQ(Stack(), (Names{"Dialog", "List", "Home"}));
  EXPECT_NE(manager->GetScreenComponent<AScreen>(), nullptr);
  EXPECT_EQ(manager->GetScreenComponent<AScreen>()->ScreenName(), "Dialog");
}

TEST_F(ScreenManagerTest, RootClearsAndHistoryMoves) {
  manager->Show("Home");
  manager->Show("List");
  manager->Show("Dialog");
  Ref<AScreen> dialog = manager->GetActiveScreen("Dialog")->GetRef<AScreen>();
  manager->Show("Home");  // root: every other created screen goes, history of one
  harness->Step();
  EXPECT_EQ(Stack(), Names{"Home"});
  EXPECT_EQ(Active(), Names{"Home"});
  EXPECT_FALSE(dialog);
  EXPECT_EQ(manager->loadedScreens.size(), 1u);

  manager->Show("List");
  manager->Show("Dialog");
  manager->Hide("List");  // history keeps its entry
  harness->Step();
  manager->Show("List");  // already in the history: moves to the top
  EXPECT_EQ(Stack(), (Names{"List", "Dialog", "Home"}));
}

TEST_F(ScreenManagerTest, BackStepsAndExitClips) {
  manager->Show("Home");
  manager->Show("Details");
  manager->Back();  // exit clip: the screen below shows at once
  EXPECT_EQ(Stack(), Names{"Home"});
  EXPECT_NE(manager->GetActiveScreen("Home"), nullptr);
  Ref<AScreen> details = manager->loadedScreens["Details"];
  ASSERT_TRUE(details);
  EXPECT_TRUE(details->isExiting);
  details->OnBack();  // a second back during the clip does nothing
  EXPECT_EQ(Stack(), Names{"Home"});
  harness->RunFor(0.7);
  EXPECT_FALSE(details);  // hidden and destroyed when the clip ended
  manager->Back();  // a history of one: nothing
  EXPECT_EQ(Stack(), Names{"Home"});
  EXPECT_NE(manager->GetActiveScreen("Home"), nullptr);

  manager->Show("List");
  BackKey::Report();
  harness->Step();
  harness->Step();
  EXPECT_EQ(Stack(), Names{"Home"});
  EXPECT_EQ(Active(), Names{"Home"});
}

// The back key closes a popup first (the screen under it stays), then steps back.
TEST_F(ScreenManagerTest, BackKeyClosesThePopupBeforeTheScreen) {
  UIPrefabs::Register();
  manager->Show("Home");
  manager->Show("List");
  auto popup = std::make_shared<PopupManager>();
  Popup question;
  question.title = "Alert!";
  int answered = 0;
  question.AddAction({"Yes", ColorCode::CC_RED, ActionType::Yes, [&] { ++answered; }});
  popup->Show(question, true);
  Ref<GameObject> root = popup->Root()->GetRef();
  popup.reset();
  harness->Step();
  BackKey::Report();
  harness->Step();
  harness->RunFor(0.35);
  EXPECT_FALSE(root);
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(Stack(), (Names{"List", "Home"}));
  BackKey::Report();
  harness->Step();
  harness->Step();
  EXPECT_EQ(Stack(), Names{"Home"});
}

// A share sheet on screen takes the back key before the screens do.
TEST_F(ScreenManagerTest, BackKeyClosesTheShareSheetBeforeTheScreen) {
  struct Sheet : ShareSheet {
    bool shown = true;
    ShareResult ShareFile(const std::string&, const std::string&) override { return ShareResult::Done; }
    std::shared_ptr<GallerySaveJob> SaveToPhotoGallery(std::vector<uint8_t>, const std::string&,
                                                       const std::string&) override {
      return nullptr;
    }
    bool CloseSheet() override { return std::exchange(shown, false); }
  };
  auto sheet = std::make_shared<Sheet>();
  Device::SetShareSheet(sheet);
  manager->Show("Home");
  manager->Show("List");
  BackKey::Report();
  harness->Step();
  harness->Step();
  EXPECT_FALSE(sheet->shown);
  EXPECT_EQ(Stack(), (Names{"List", "Home"}));
  BackKey::Report();
  harness->Step();
  harness->Step();
  EXPECT_EQ(Stack(), Names{"Home"});
  Device::SetShareSheet(nullptr);
}

TEST_F(ScreenManagerTest, SwitchScreensReplaceEachOther) {
  manager->Show("Home");
  manager->Show("List");
  manager->Show("TabA");
  manager->Show("Dialog");
  // TabA's entry is below Dialog: its back step brings it to the top first.
  manager->GetActiveScreen("TabA")->OnBack();
  harness->Step();
  EXPECT_EQ(Stack(), (Names{"Dialog", "List", "Home"}));
  EXPECT_EQ(manager->GetActiveScreen("TabA"), nullptr);

  manager->Show("TabA");
  manager->Show("TabB");  // over another switch screen: that one goes back
  harness->Step();
  EXPECT_EQ(manager->GetActiveScreen("TabA"), nullptr);
  Names stack = Stack();
  EXPECT_EQ(stack.front(), "TabB");
  EXPECT_EQ(std::count(stack.begin(), stack.end(), "TabA"), 0);
}

TEST_F(ScreenManagerTest, HideWaitsForIdleOutroThenShowsBelowThenDestroys) {
  manager->Show("Home");
  manager->Show("Fading");
  harness->Step();
  Ref<AScreen> fading = manager->GetActiveScreen("Fading")->GetRef<AScreen>();
  std::vector<std::string> order;
  auto* animator = fading->GetComponent<Animator>();
  auto sub = animator->stateEnded.Add([&](const std::string& s) {
    if (s == "Outro") order.push_back("outro ended");
  });
  manager->Hide("Fading", [&] {
    order.push_back(fading && !fading->Object()->ActiveSelf() ? "hidden" : "visible");
    manager->screenStacks.erase(manager->screenStacks.begin());
    manager->Show(manager->screenStacks.front());
    order.push_back(manager->GetActiveScreen("Home") ? "below shown" : "below missing");
  });
  harness->Step();
  EXPECT_TRUE(fading->Object()->ActiveSelf());  // the outro plays first
  harness->RunFor(0.5);
  EXPECT_EQ(order, (Names{"outro ended", "hidden", "below shown"}));
  EXPECT_FALSE(fading);  // then destroyed
  manager->Hide("Fading", [&] { order.push_back("never"); });
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(ScreenManagerTest, SaveResultLogsAndShowsTheToast) {
  GameObject* toastObject = GameObject::Create("Toast");
  auto* toast = toastObject->AddComponent<UINotification>();
  toastObject->SetActive(false);
  manager->notification = toast->GetRef<UINotification>();
  LogCapture log;
  // The outcome arrives from the save-to-gallery facility's completion.
  WaterMark::SaveGalleryCallback(false, "/tmp/a.png");
  EXPECT_FALSE(toastObject->ActiveSelf());
  WaterMark::SaveGalleryCallback(true, "/tmp/b.png");
  EXPECT_TRUE(toastObject->ActiveSelf());
  EXPECT_TRUE(log.Contains("[Gallery] Success: False, Path: /tmp/a.png"));
  EXPECT_TRUE(log.Contains("[Gallery] Success: True, Path: /tmp/b.png"));
}

// While colouring the main part's manager is inactive: the save still shows the toast
// (on a canvas of its own), and the result is logged once.
// On the desktop the player looks for a saved picture in a folder: the toast names it;
// a phone or a tablet saves into its photo gallery and says so.
TEST_F(ScreenManagerTest, TheSaveToastNamesTheFolderOnTheDesktop) {
  UIPrefabs::Register();
  struct Case {
    const char* kind;
    const char* expected;
  } cases[] = {{"desktop", "Saved in /tmp/shots"}, {"phone", "Saved to your photo gallery"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    engine::Settings::Set("device.kind", c.kind);
    WaterMark::SaveGalleryCallback(true, "/tmp/shots/e.png");
    harness->Step();
    UINotification* shown = nullptr;
    for (UINotification* t : engine::Engine::Instance().Scenes().FindObjectsOfType<UINotification>())
      if (t->Object()->ActiveInHierarchy()) shown = t;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->txtMsg->GetText(), c.expected);
    GameObject::DestroyImmediate(shown->Object());
  }
  engine::Settings::Set("device.kind", "Desktop");
}

TEST_F(ScreenManagerTest, SaveResultShowsTheToastWhileTheManagerIsInactive) {
  engine::Settings::Set("device.kind", "phone");  // the phone's words; the desktop's below
  UIPrefabs::Register();
  manager->Object()->SetActive(false);
  LogCapture log;
  WaterMark::SaveGalleryCallback(true, "/tmp/c.png");
  harness->Step();
  UINotification* shown = nullptr;
  for (UINotification* t : engine::Engine::Instance().Scenes().FindObjectsOfType<UINotification>())
    if (t->Object()->ActiveInHierarchy()) shown = t;
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->txtMsg);
  EXPECT_EQ(shown->txtMsg->GetText(), "Saved to your photo gallery");
  auto count = [&](const std::string& path) {
    size_t lines = 0;
    for (const auto& line : log.Lines()) lines += line.text == "[Gallery] Success: True, Path: " + path;
    return lines;
  };
  EXPECT_EQ(count("/tmp/c.png"), 1u);
  // With no manager at all (the game opened straight into colouring) the line is still
  // written once and the toast shown.
  GameObject::DestroyImmediate(manager->Object());
  manager = nullptr;
  WaterMark::OnSaveGalleryUpdated = &UIScreenManager::ReportSaveResult;
  shown->OnClickClose();
  WaterMark::SaveGalleryCallback(true, "/tmp/d.png");
  EXPECT_EQ(count("/tmp/d.png"), 1u);
  EXPECT_TRUE(shown->Object()->ActiveInHierarchy());
  WaterMark::OnSaveGalleryUpdated = nullptr;
}

// Hidden and shown again before the hide has finished: the screen shown is a live one
// and the history gains or loses nothing.
TEST_F(ScreenManagerTest, HiddenAndShownInOneFrameStaysShown) {
  manager->Show("Home");
  manager->Show("List");
  harness->Step();
  manager->Hide("List");  // waits to be destroyed at the end of the frame
  manager->Show("List");
  harness->RunFrames(2);
  ASSERT_NE(manager->GetActiveScreen("List"), nullptr);
  EXPECT_TRUE(manager->GetActiveScreen("List")->Object()->ActiveInHierarchy());
  EXPECT_EQ(Active(), Names{"List"});
  EXPECT_EQ(Stack(), (Names{"List", "Home"}));
  manager->Back();
  harness->Step();
  EXPECT_EQ(Active(), Names{"Home"});
  EXPECT_EQ(Stack(), Names{"Home"});
}

TEST_F(ScreenManagerTest, ShowingAScreenDuringItsExitAnimationCancelsTheHide) {
  manager->Show("Home");
  manager->Show("List");
  manager->Show("Fading");
  harness->Step();
  ASSERT_EQ(Stack(), (Names{"Fading", "List", "Home"}));
  manager->Back();  // the exit animation starts
  harness->RunFor(0.1);
  manager->Show("Fading");
  harness->RunFor(1.0);
  EXPECT_EQ(Active(), Names{"Fading"});
  EXPECT_EQ(Stack(), (Names{"Fading", "List", "Home"}));
  manager->Back();  // one back, one entry
  harness->RunFor(1.0);
  EXPECT_EQ(Active(), Names{"List"});
  EXPECT_EQ(Stack(), (Names{"List", "Home"}));
}

TEST_F(UITest, BareManagerShowsNothing) {
  Resources::RegisterTemplate("Prefabs/UI/Screens/Lonely", [](GameObject& root) { root.AddComponent<AScreen>(); });
  UIScreenManager* bare = UIScreenManager::Instance();
  ASSERT_NE(bare, nullptr);
  bare->Show("Lonely");
  EXPECT_TRUE(bare->screenStacks.empty());
  bare->Back();
}

}  // namespace ui_test
