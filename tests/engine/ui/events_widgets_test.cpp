// Pointer routing, widgets, scroll views and the recycling list view.
#include <vector>

#include "engine/automation/script_commands.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/back_key.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_script_commands.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

namespace {
// Records the pointer events its object receives.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
 public:
  // Holds event names in order of delivery, so a test can compare a whole gesture at once or clear
  // the log between two gestures.
  std::vector<std::string> log;
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
  void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
};

// A content column as tall as height, hung from the top of the scroll view's object.
RectTransform* AddColumnContent(ScrollRect& scroll, float height) {
  // The anchors span the parent's width and meet at its top edge, so a size delta of {0, height}
  // means full width and exactly that height. With the pivot at the top, anchored y is 0 at the
  // top of the list and grows as the content scrolls up; a 2000-tall column in a 500-tall view can
  // travel 1500.
  RectTransform* content = RectTransform::Of(GameObject::Create("Content", scroll.Object()));
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, height});
  scroll.SetContent(content);
  return content;
}
}  // namespace

TEST_F(UITest, TheTopMostElementTakesThePointer) {
  GameObject* canvas = MakeCanvas();
  auto* under = MakeElement("Under", canvas, {100, 100}, {400, 400})->AddComponent<Recorder>();
  auto* over = MakeElement("Over", canvas, {200, 200}, {100, 100})->AddComponent<Recorder>();
  // A child without handlers routes to its parent.
  MakeElement("Icon", over->Object(), {10, 10}, {20, 20});
  // Icon covers 210 to 230 on both axes, so this tap lands on it; Over still gets the full
  // sequence because Icon has no handlers of its own.
  Tap({215, 215});
  EXPECT_EQ(over->log, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
  // Under also lies beneath the point. It may or may not see the pointer pass over it, but a press
  // or click in its log fails the test.
  EXPECT_TRUE(under->log.empty() || under->log == std::vector<std::string>({"enter", "exit"}));
  over->log.clear();
  // Over starts at 200, so 120 is inside Under alone.
  Tap({120, 120});
  EXPECT_TRUE(over->log.empty());
  EXPECT_NE(std::find(under->log.begin(), under->log.end(), "click"), under->log.end());
  // The answer outlives the release: after a tap the pointer still counts as over the interface,
  // until a tap on an empty place changes it.
  EXPECT_TRUE(Events().IsPointerOverUI(0));
  Tap({900, 1800});
  EXPECT_FALSE(Events().IsPointerOverUI(0));
}

TEST_F(UITest, ReleasingElsewhereIsNoClick) {
  GameObject* canvas = MakeCanvas();
  auto* button = MakeElement("Button", canvas, {0, 0}, {100, 100})->AddComponent<Button>();
  int clicks = 0;
  auto sub = button->onClick.Add([&] { ++clicks; });
  // A click needs the press and the release on the same element. This release is well outside the
  // 100 by 100 button, and the tap that follows shows that the failed attempt leaves the button
  // working.
  Down({50, 50});
  Up({500, 500});
  EXPECT_EQ(clicks, 0);
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  // The count staying at 1 is the check: a button that is not interactable swallows the tap
  // without calling its listeners.
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, CanvasGroupsGateTouches) {
  GameObject* canvas = MakeCanvas();
  auto* button = MakeElement("Button", canvas, {0, 0}, {100, 100})->AddComponent<Button>();
  int clicks = 0;
  auto sub = button->onClick.Add([&] { ++clicks; });
  // A see-through overlay that does not block lets touches reach the button.
  GameObject* overlay = MakeElement("Overlay", canvas, {0, 0}, {1080, 1920});
  auto* group = overlay->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
  // Blocking, it takes the touch itself.
  group->blocksRaycasts = true;
  // The overlay was made after the button and covers the canvas, so it is the first thing hit once
  // it blocks.
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
  // A non-interactable group above the button disables it.
  overlay->SetActive(false);
  // The overlay is switched off first; left blocking, it would keep the count at 1 and hide
  // whether this group has an effect. The group sits on the button's own object, which is enough
  // to disable it.
  button->Object()->AddComponent<CanvasGroup>()->interactable = false;
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, DragCancelsTheClickAndMovesTheScrollView) {
  GameObject* canvas = MakeCanvas();
  GameObject* view = MakeElement("View", canvas, {0, 0}, {500, 500});
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  RectTransform* contentRect = AddColumnContent(*scroll, 2000);
  GameObject* content = contentRect->Object();
  auto* item = MakeElement("Item", content, {0, -200}, {500, 200})->AddComponent<Button>();
  // Anchored to the content's top-left corner, the offset of -200 counts from the top edge, so the
  // 200-tall item fills the top of the content, 300 to 500 in the view. The press at y 400
  // therefore begins on the button.
  RectTransform::Of(item->Object())->SetAnchors({0, 1}, {0, 1});
  int clicks = 0;
  auto sub = item->onClick.Add([&] { ++clicks; });
  harness->Step();

  // A press alone starts no drag; the finger has to travel first, and the 50 units of the next
  // move are enough.
  Down({250, 400});
  EXPECT_FALSE(scroll->IsDragging());
  Move({250, 450});
  EXPECT_TRUE(scroll->IsDragging());
  // The drag goes on although y 600 is beyond the 500-tall view.
  Move({250, 600});
  Up({250, 600});
  EXPECT_FALSE(scroll->IsDragging());
  EXPECT_EQ(clicks, 0);
  // The content follows the whole way from the press point, 600 - 400 = 200, including the stretch
  // travelled before the drag was recognised.
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 200, 1e-3);
  // Normalized position is 1 at the top and 0 at the bottom. Scrolled 200 of 1500, the view stands
  // at about 1 - 200 / 1500 = 0.87.
  EXPECT_GT(scroll->VerticalNormalizedPosition(), 0.5f);
  EXPECT_LT(scroll->VerticalNormalizedPosition(), 1.0f);

  // Past the top an elastic view stretches less than the finger, then springs back.
  scroll->StopMovement();
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 1e-3);
  Down({250, 300});
  // The finger pulls down 200 with the content already at its top. Unresisted the content would
  // stand at -200, so a value strictly between -200 and 0 shows the elastic resistance.
  Move({250, 100});
  float stretched = contentRect->AnchoredPosition().y;
  EXPECT_LT(stretched, 0);
  EXPECT_GT(stretched, -200);
  Up({250, 100});
  // Gives the spring time to settle; the check after it allows one unit because the return is
  // gradual.
  harness->RunFor(1.5);
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 0, 1.0);
}

// The wheel over an element inside a scroll view scrolls that view a notch at a time,
// never past its ends; a view that scrolls only sideways takes up and down as left and
// right; elsewhere the wheel reaches no scroll view.
TEST_F(UITest, WheelScrollsTheViewUnderThePointerWithinItsLimits) {
  engine::InputSystem input;
  GameObject* canvas = MakeCanvas();
  GameObject* view = MakeElement("View", canvas, {0, 0}, {500, 500});
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  // An 800-tall column in a 500-tall view leaves 300 units of travel, the limit the wheel runs
  // into below.
  RectTransform* contentRect = AddColumnContent(*scroll, 800);
  GameObject* content = contentRect->Object();
  GameObject* item = MakeElement("Item", content, {0, -200}, {500, 200});
  item->AddComponent<Button>();
  RectTransform::Of(item)->SetAnchors({0, 1}, {0, 1});
  MakeElement("Outside", canvas, {600, 0}, {200, 200})->AddComponent<Button>();
  GameObject* strip = MakeElement("Strip", canvas, {0, 600}, {400, 100});
  auto* sideways = strip->AddComponent<ScrollRect>();
  sideways->horizontal = true;
  sideways->vertical = false;
  GameObject* row = GameObject::Create("Row", strip);
  RectTransform* rowRect = RectTransform::Of(row);
  // The row hangs from the strip's left edge and takes its full height. At 1000 wide in a 400-wide
  // strip it has 600 units to travel, and scrolling right makes its anchored x negative.
  rowRect->SetAnchors({0, 0}, {0, 1});
  rowRect->SetPivot({0, 0.5f});
  rowRect->SetSizeDelta({1000, 0});
  sideways->SetContent(rowRect);
  harness->Step();

  EXPECT_TRUE(engine::Input::IsScrollViewAt({250, 400}));
  // The point is over the Outside button: being over an element is not enough, it has to be inside
  // a scroll view.
  EXPECT_FALSE(engine::Input::IsScrollViewAt({700, 100}));
  // Moves the pointer before turning the wheel, so that the notches of this frame go to whatever
  // lies under the new position.
  auto wheel = [&](Vector2 at, float notches) {
    input.MouseMove(at);
    input.Scroll({0, notches});
    harness->Step();
  };
  // One notch moves the content 120 units, and a negative notch raises the anchored y.
  wheel({250, 400}, -1);  // towards the user: further down the list
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 120, 1e-3);
  // Five more notches would give 120 + 600 = 720, which is cut to 300 with no elastic stretch.
  wheel({250, 400}, -5);  // 300 is as far as the content goes
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 300, 1e-3);
  // Counted back from the limit and not from the unclamped sum: 300 - 2 * 120 = 60.
  wheel({250, 400}, 2);
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 60, 1e-3);
  wheel({700, 100}, 1);
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 60, 1e-3);
  // Wheel scrolling leaves no momentum behind, so the content has to be in the same place half a
  // second later.
  harness->RunFor(0.5);
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 60, 1e-3);

  // The strip has no vertical travel, so the downward notch moves its row 120 to the left. The
  // column must stay at 60: a notch reaches only the view under the pointer.
  wheel({200, 650}, -1);
  EXPECT_NEAR(rowRect->AnchoredPosition().x, -120, 1e-3);
  EXPECT_NEAR(contentRect->AnchoredPosition().y, 60, 1e-3);
}

TEST_F(UITest, TogglesAndSlidersFollowThePointer) {
  GameObject* canvas = MakeCanvas();
  auto* toggle = MakeElement("Toggle", canvas, {0, 0}, {100, 100})->AddComponent<Toggle>();
  GameObject* check = MakeElement("Check", toggle->Object(), {10, 10}, {80, 80});
  toggle->SetCheckGraphic(check);
  std::vector<bool> values;
  auto s1 = toggle->onValueChanged.Add([&](bool v) { values.push_back(v); });
  // Handing over the graphic already applies the toggle's state: it is off, so the check is hidden
  // before the first tap.
  EXPECT_FALSE(check->ActiveSelf());
  Tap({50, 50});
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(check->ActiveSelf());
  // The check is active now and covers the point, so this tap reaches the toggle through a child
  // without handlers.
  Tap({50, 50});
  EXPECT_EQ(values, (std::vector<bool>{true, false}));

  auto* slider = MakeElement("Slider", canvas, {200, 0}, {400, 60})->AddComponent<Slider>();
  slider->wholeNumbers = true;
  // Pressing the bar sets the value at once, with no drag needed: (300 - 200) / 400 is a quarter
  // of the way, 25 on a scale that ends at 100.
  Down({300, 30});
  EXPECT_FLOAT_EQ(slider->Value(), 25);
  Move({700, 30});  // beyond the end: clamped
  Up({700, 30});
  EXPECT_FLOAT_EQ(slider->Value(), 100);
}

TEST_F(UITest, RightToLeftLayoutsMirrorPlacesAndFillFromTheRight) {
  GameObject* canvas = MakeCanvas();
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, position;
    Vector2 mirroredMin, mirroredMax, mirroredPivot, mirroredPosition;
  };
  // Mirroring swaps the horizontal anchors through 1 - x, so 0.2 to 0.6 becomes 0.4 to 0.8; the
  // pivot 0.25 becomes 0.75 and the x offset changes sign. Nothing vertical changes.
  const Case cases[] = {
      {{0, 1}, {0, 1}, {0, 1}, {40, -115}, {1, 1}, {1, 1}, {1, 1}, {-40, -115}},      // a back button, top left
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-412, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {412, 0}},
      {{0.2f, 0}, {0.6f, 1}, {0.25f, 0.5f}, {10, 5}, {0.4f, 0}, {0.8f, 1}, {0.75f, 0.5f}, {-10, 5}},
  };
  for (const Case& c : cases) {
    RectTransform* rt = RectTransform::Of(GameObject::Create("Mirrored", canvas));
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.position);
    rt->MirrorHorizontally();
    EXPECT_NEAR(rt->AnchorMin().x, c.mirroredMin.x, 1e-6);
    EXPECT_NEAR(rt->AnchorMax().x, c.mirroredMax.x, 1e-6);
    EXPECT_NEAR(rt->Pivot().x, c.mirroredPivot.x, 1e-6);
    // Changing a sign is exact, so the offset is compared exactly, while the anchors and pivot
    // above go through a subtraction and need a tolerance.
    EXPECT_EQ(rt->AnchoredPosition().x, c.mirroredPosition.x);
    EXPECT_EQ(rt->AnchoredPosition().y, c.position.y);
    rt->MirrorHorizontally();
    EXPECT_NEAR(rt->AnchorMin().x, c.anchorMin.x, 1e-6) << "mirroring twice gives the place back";
  }

  auto* slider = MakeElement("Slider", canvas, {200, 0}, {400, 60})->AddComponent<Slider>();
  // The fill has no size or offset of its own, so the anchors set by the slider alone decide which
  // part of the bar it covers.
  RectTransform* fill = RectTransform::Of(MakeElement("Fill", slider->Object(), {0, 0}, {0, 0}));
  slider->SetFillRect(fill);
  slider->SetFillFromRight(true);
  slider->SetValue(25);
  // At 25 of 100 the fill takes the right-hand quarter, from 1 - 0.25 = 0.75 to 1.
  EXPECT_FLOAT_EQ(fill->AnchorMin().x, 0.75f);
  EXPECT_FLOAT_EQ(fill->AnchorMax().x, 1.0f);
  Down({300, 30});  // a quarter from the left is three quarters of a right-to-left bar
  Up({300, 30});
  EXPECT_FLOAT_EQ(slider->Value(), 75);
}

TEST_F(UITest, RecyclingListKeepsOnlyVisibleRows) {
  GameObject* canvas = MakeCanvas();
  GameObject* view = MakeElement("List", canvas, {0, 0}, {1080, 1000});
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = GameObject::Create("Content", view);
  scroll->SetContent(RectTransform::Of(content));
  auto* list = view->AddComponent<RecyclingListView>();
  list->rowHeight = 200;
  int created = 0;
  std::vector<int> bound;
  // Counts real creations, to tell them apart from rows that are merely bound again to another
  // index.
  list->createRow = [&](GameObject* parent) {
    ++created;
    return GameObject::Create("Row", parent);
  };
  list->bindRow = [&](GameObject* row, int index) {
    // A reused object takes the name of its new index, so a row's name always follows its latest
    // binding.
    row->SetName("Row" + std::to_string(index));
    bound.push_back(index);
  };
  harness->Step();
  list->SetRowCount(1000);
  // Five rows fill the 1000-tall view exactly; the sixth covers the position where the first and
  // last rows are both cut in half.
  EXPECT_EQ(list->CreatedRowCount(), 6u);  // 1000 / 200 + 1
  ASSERT_NE(list->RowAt(0), nullptr);
  EXPECT_EQ(list->RowAt(6), nullptr);

  scroll->SetContentPosition({0, 2100});  // rows 10.5 .. 15.5 in view
  list->UpdateRows();
  EXPECT_EQ(list->CreatedRowCount(), 6u);
  // Scrolling to rows 10 to 15 reuses the six existing objects, which is also why row 0 no longer
  // has one.
  EXPECT_EQ(created, 6);
  for (int i = 10; i <= 15; ++i) EXPECT_NE(list->RowAt(i), nullptr) << i;
  EXPECT_EQ(list->RowAt(0), nullptr);

  // A longer list keeps its place; Reset goes back to the first row; Refresh rebinds.
  list->SetRowCount(1200, true);
  EXPECT_NE(list->RowAt(12), nullptr);
  list->Reset();
  EXPECT_NE(list->RowAt(0), nullptr);
  // Forgets the earlier bindings, so that the count below comes from Refresh alone: one binding
  // for each of the six rows.
  bound.clear();
  list->Refresh();
  EXPECT_EQ(bound.size(), 6u);
  // With fewer rows than fit in the view, the row count is the limit and the surplus objects no
  // longer count.
  list->SetRowCount(2);
  EXPECT_EQ(list->CreatedRowCount(), 2u);
}

TEST_F(UITest, PressCommandPressesByName) {
  // The command has to be registered before Find can return its handler.
  RegisterUIScriptCommands();
  GameObject* canvas = MakeCanvas();
  auto* button = MakeElement("PlayButton", canvas, {0, 0}, {100, 100})->AddComponent<Button>();
  int clicks = 0;
  auto sub = button->onClick.Add([&] { ++clicks; });
  const ScriptCommands::Handler* press = ScriptCommands::Find("press");
  // Stops the test here, since the handler is dereferenced below.
  ASSERT_NE(press, nullptr);
  GameObject* holder = GameObject::Create("Runner");
  // The recorder's log is not used here; it is simply a component on which the command's task can
  // run.
  auto* owner = holder->AddComponent<Recorder>();
  harness->Step();
  ScriptCall call;
  call.args = {"PlayButton"};
  owner->StartTask((*press)(call));
  // The command runs as a task over frames, so its click is checked only after a few of them.
  harness->RunFrames(3);
  EXPECT_EQ(clicks, 1);
}

}  // namespace ui_test

namespace ui_test {

// Touches reach the interface through the input module, and the input module learns
// from the interface whether a pointer is over it.
TEST_F(UITest, TouchesFromTheInputModuleReachTheInterface) {
  engine::InputSystem input;
  GameObject* canvas = MakeCanvas();
  auto* button = MakeElement("Button", canvas, {100, 100}, {200, 200})->AddComponent<Recorder>();
  harness->Step();
  input.PointerDown(0, {150, 150});
  // Input handed to the module is seen by the interface when the next frame runs, hence a step
  // between each report and its check.
  harness->Step();
  EXPECT_TRUE(engine::Input::IsPointerOverUI(0));
  input.PointerUp(0, {150, 150});
  harness->RunFrames(2);
  EXPECT_NE(std::find(button->log.begin(), button->log.end(), "click"), button->log.end());
  // A second pointer over an empty place: the answer is kept for each pointer id.
  input.PointerDown(1, {900, 1800});
  harness->Step();
  EXPECT_FALSE(engine::Input::IsPointerOverUI(1));
  input.KeyEvent(engine::Key::Back, true);
  harness->Step();
  EXPECT_TRUE(engine::ui::BackKey::WentDown());
}

// A press reported for the next frame of one engine must not reach the frame of the same
// number of the engine made after it (the game's tests make one engine after another).
TEST_F(UITest, ABackKeyPressDoesNotOutliveItsEngine) {
  engine::ui::BackKey::Report();  // counts for the next frame
  // The old engine is destroyed before the new one is built. Assignment alone would construct the
  // new harness while the old one was still alive.
  harness.reset();
  harness = std::make_unique<engine::EngineHarness>();
  harness->Step();
  EXPECT_FALSE(engine::ui::BackKey::WentDown());
  // The same report within one engine must arrive, which shows that the check above did not pass
  // merely because reports get lost.
  engine::ui::BackKey::Report();
  harness->Step();
  EXPECT_TRUE(engine::ui::BackKey::WentDown());
}

}  // namespace ui_test
