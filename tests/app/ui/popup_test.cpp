// Popups from the "PopUp/CanvasPopup" template.
#include "app/ui-kit/PopupManager.h"
#include "app/UIPrefabs.h"
#include "engine/ui/button.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

// Fixture that registers the prefabs, which Show needs for its template, and gives the tests a way
// to reach a popup's buttons.
class PopupTest : public UITest {
 public:
  void SetUp() override {
    UITest::SetUp();
    UIPrefabs::Register();
  }
  // Returns the active buttons in child order, which the tests rely on to match the order of
  // AddAction. Inactive children and those without a Button are left out, and a missing row gives
  // an empty list.
  static std::vector<Button*> Buttons(PopupManager& m) {
    std::vector<Button*> out;
    GameObject* row = m.buttonsParent.Get();
    for (size_t i = 0; row && i < row->ChildCount(); ++i)
      if (row->Child(i)->ActiveSelf())
        if (auto* b = row->Child(i)->GetComponent<Button>()) out.push_back(b);
    return out;
  }
};

TEST_F(PopupTest, WithoutActionsShowsPanelAndSignAndClosesAfterTwoSeconds) {
  auto manager = std::make_shared<PopupManager>();
  Popup popup;
  popup.signType = SignType::Caution;
  manager->Show(popup, true);
  // Held apart from the manager, so the popup's lifetime can still be followed once the manager is
  // gone.
  Ref<GameObject> root = manager->Root()->GetRef();
  EXPECT_FALSE(manager->title->Object()->ActiveSelf());
  EXPECT_FALSE(manager->message->Object()->Parent()->ActiveSelf());
  EXPECT_FALSE(manager->buttonsParent->ActiveSelf());
  EXPECT_TRUE(manager->signImage->Object()->Parent()->ActiveSelf());
  EXPECT_NE(manager->signImage->GetSprite(), nullptr);
  // The entrance starts at three quarters of full size and has reached 1 by 0.3 seconds.
  EXPECT_FLOAT_EQ(manager->gPopup->LocalScale().x, 0.75f);
  harness->RunFor(0.3);
  EXPECT_FLOAT_EQ(manager->gPopup->LocalScale().x, 1.0f);
  manager.reset();  // the popup keeps what it needs
  // Brings the total to 0.3 + 1.8 = 2.1 seconds, when the object still exists. The next 0.5
  // seconds reach 2.6, by when the closing has finished too.
  harness->RunFor(1.8);
  EXPECT_TRUE(root);
  harness->RunFor(0.5);
  EXPECT_FALSE(root);
}

TEST_F(PopupTest, ActionsColourLabelAndClose) {
  auto manager = std::make_shared<PopupManager>();
  Popup popup;
  popup.title = "Alert!";
  popup.message = "Do you want to reset all the colored artwork? This cannot be undone.";
  int resets = 0;
  popup.AddAction({"Yes", ColorCode::CC_RED, ActionType::Yes, [&] { ++resets; }});
  popup.AddAction({"Cancel", ColorCode::CC_GREEN, ActionType::No, nullptr});
  // A value outside the named colours, to exercise the fallback.
  popup.AddAction({"Odd", static_cast<ColorCode>(7), ActionType::No, nullptr});
  manager->Show(popup, false);
  EXPECT_FALSE(manager->signImage->Object()->Parent()->ActiveSelf());  // sign None
  EXPECT_EQ(manager->title->GetText(), "Alert!");
  EXPECT_FALSE(manager->Root()->FindChild("Alpha")->GetComponent<Graphic>()->raycastTarget);
  auto buttons = Buttons(*manager);
  // Fatal, since the checks below index up to buttons[2].
  ASSERT_EQ(buttons.size(), 3u);
  // The buttons take the design tokens' styles: the red "Yes" destroys, a button that
  // only closes is secondary (whatever its code), and the faces are the palette's.
  EXPECT_EQ(buttons[0]->GetComponent<Image>()->color, DesignTokens::Danger());
  EXPECT_EQ(buttons[0]->Object()->Child(0)->GetComponent<Text>()->color, DesignTokens::OnAccent());
  EXPECT_EQ(buttons[1]->GetComponent<Image>()->color, DesignTokens::AccentSoft());
  EXPECT_EQ(buttons[1]->Object()->Child(0)->GetComponent<Text>()->color, DesignTokens::AccentDeep());
  EXPECT_EQ(buttons[2]->GetComponent<Image>()->color, DesignTokens::AccentSoft());  // unknown code, closes
  EXPECT_EQ(buttons[1]->Object()->Child(0)->GetComponent<Text>()->GetText(), "Cancel");
  EXPECT_EQ(PopupManager::GetColor(ColorCode::CC_ORANGE).first, DesignTokens::AccentSoft());
  // Asked by code alone, the unknown value 7 gives Accent. The "Odd" button with the same code got
  // AccentSoft above, because its action only closes.
  EXPECT_EQ(PopupManager::GetColor(static_cast<ColorCode>(7)).first, DesignTokens::Accent());

  Ref<GameObject> root = manager->Root()->GetRef();
  harness->Step();
  buttons[1]->Press();  // no callback: only closes
  // Closing isn't immediate: the object is checked only after 0.35 seconds.
  harness->RunFor(0.35);
  EXPECT_EQ(resets, 0);
  EXPECT_FALSE(root);

  // The same popup is shown through a new manager, this time to press "Yes".
  auto second = std::make_shared<PopupManager>();
  second->Show(popup, true);
  Ref<GameObject> root2 = second->Root()->GetRef();
  harness->Step();
  Buttons(*second)[0]->Press();
  // Checked before any frame runs, so the callback has to fire inside Press and not when the
  // closing ends.
  EXPECT_EQ(resets, 1);
  harness->RunFor(0.35);
  EXPECT_FALSE(root2);
}

}  // namespace ui_test
