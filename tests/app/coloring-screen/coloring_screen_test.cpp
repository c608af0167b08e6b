// The coloring screen over a played artwork: the palette strip and its buttons, the
// automatic advance, restoring, the timed messages, the won state and freestyle mode.
#include "app/coloring/views/FreeColor.h"
#include "app/coloring/views/FreestyleColoringScreen.h"
#include "engine/ui/canvas_group.h"
#include "app/ui-kit/PopupManager.h"
#include "app/coloring/views/ColoringPrefabs.h"
#include "app/UIPrefabs.h"
#include "app/coloring/views/UIHintButton.h"
#include "app/coloring/NumbersManager.h"
#include "app/coloring/SVGShape.h"
#include "engine/core/engine.h"
#include "app/coloring/views/PaletteScroll.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/common/MPConstants.h"
#include "engine/ui/animation_player.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_script_commands.h"
#include "tests/support/layout_golden.h"
#include "tests/support/play_fixture.h"

namespace {

// Four colours, one shape each, plus a black shape that fills by itself.
std::vector<TestRect> FourColours() {
  // The shapes do not touch, which leaves empty picture between them for the tap tests. The black
  // one gets no palette button, so the palette has four buttons for five shapes.
  return {{40, 40, 80, 80, "#CC3333"},
          {200, 40, 80, 80, "#3366CC"},
          {360, 40, 80, 80, "#33CC66"},
          {40, 300, 80, 80, "#EEDD88"},
          {360, 300, 80, 80, "#000000"}};
}

// Opens the four-colour artwork and offers the helpers that the tests share: visibility checks,
// screen positions for taps, a counter for the empty-area message and a way to finish a whole
// colour.
class ColoringScreenTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // The script commands for the interface have to be registered before a test presses buttons
    // through RunScript.
    engine::ui::RegisterUIScriptCommands();
  }
  // Opens the artwork and runs two frames before handing out the screen. The check is an EXPECT
  // because the fatal ASSERT form cannot be used in a function that returns a value.
  ColoringScreen& OpenFour(eState mode = eState::Basic) {
    EXPECT_EQ(OpenRects("four.svg", FourColours(), mode), SVGManager::LoadPhase::Ready);
    harness->RunFrames(2);
    return Screen();
  }
  // An element counts as shown only if its parents are active too. A null pointer counts as not
  // shown, so parts that were destroyed need no separate check.
  static bool Shown(engine::GameObject* o) { return o && o->ActiveInHierarchy(); }
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return Shown(o.Get()); }
  template <typename T>
  static bool Shown(const engine::Ref<T>& part) {
    return part && part->Object()->ActiveInHierarchy();
  }
  // The screen point (pixels, y up) of an interface element's centre.
  static engine::Vector2 ScreenCentre(engine::GameObject* element) {
    engine::ui::Canvas* canvas = nullptr;
    // The walk goes on to the root and keeps the last canvas found, so the outermost one is used
    // when canvases are nested. The element has to sit below at least one canvas.
    for (engine::GameObject* g = element; g; g = g->Parent())
      if (auto* c = g->GetComponent<engine::ui::Canvas>()) canvas = c;
    engine::Rect r = engine::ui::RectTransform::Of(element)->GetRect();
    // The rectangle is in the element's own space, where its origin need not be a corner. With x =
    // -50 and a width of 100 the centre is at 0.
    engine::Vector3 local{r.x + r.width / 2, r.y + r.height / 2, 0};
    return (canvas->ToScreen() * element->LocalToWorld()).MultiplyPoint(local).XY();
  }
  int EmptyAreaMessages() const { return emptyMessages; }
  // Has to be called before the taps that are to be counted. The subscription is kept in a member
  // so that counting goes on after this function returns.
  void CountEmptyAreaMessages() {
    listener = Manager().OnTapContextUsed.Add([this](const std::string& text) {
      if (text == "That area is empty.") ++emptyMessages;
    });
  }
  int emptyMessages = 0;
  engine::Subscription listener;
  // Finishes a colour by filling each of its shapes that is not done yet. The same index is used
  // for scObjects and shapes, so the two lists have to stay in step.
  void FillColour(int colorID) {
    for (size_t i = 0; i < Manager().scObjects.size(); ++i)
      if (Manager().scObjects[i].colorID == colorID && !Manager().scObjects[i].done) {
        // Selected again for every shape, because filling the last shape of a colour can make the
        // screen move on to another one.
        Manager().UpdateCurrentColor(colorID);
        Manager().shapes[i]->FillShape();
      }
  }
};

TEST(PaletteButtonNumber, BlackOnLightWhiteOnDark) {
  struct Case {
    engine::Color swatch;
    engine::Color number;
  } cases[] = {{{0.5f, 0.5f, 0.5f, 1}, engine::Color::Black()},
               {{0.49f, 0.49f, 0.49f, 1}, engine::Color::White()},
               {{1, 1, 0, 1}, engine::Color::Black()},
               {{0.2f, 0.1f, 0.6f, 1}, engine::Color::White()}};
  for (const Case& c : cases) EXPECT_EQ(PaletteButton::NumberColor(c.swatch), c.number);
}

TEST_F(ColoringScreenTest, PaletteHoldsOneNamedNumberedButtonPerColour) {
  ColoringScreen& screen = OpenFour();
  ASSERT_EQ(screen.PaletteButtons().size(), 4u);
  engine::GameObject* content = screen.paletteRect->Content()->Object();
  ASSERT_EQ(content->ChildCount(), 4u);
  for (int i = 0; i < 4; ++i) {
    PaletteButton* button = screen.Button(i);
    ASSERT_NE(button, nullptr);
    // Names and colour ids count from 0 while the printed number counts from 1, so btn_color_0
    // shows "1".
    EXPECT_EQ(button->Object()->Name(), "btn_color_" + std::to_string(i));
    EXPECT_EQ(button->Object()->Parent(), content);
    EXPECT_EQ(button->text->GetText(), std::to_string(i + 1));
    EXPECT_EQ(button->inner->color.ToHexRGB(), Manager().colorsList[static_cast<size_t>(i)].ToHexRGB());
  }
  // The swatches stand in a row, left to right, inside a strip wider than none of them.
  for (int i = 1; i < 4; ++i)
    EXPECT_GT(screen.Button(i)->Object()->LocalPosition().x, screen.Button(i - 1)->Object()->LocalPosition().x);
  EXPECT_FLOAT_EQ(ColoringScreen::Ypos, ColoringPrefabs::kPaletteHeight + 10);
  EXPECT_FALSE(screen.overlayShown);
  EXPECT_EQ(screen.progressText->GetText(), "0%");
  // Only the first colour wears the ring.
  EXPECT_EQ(screen.selectedBtn.Get(), screen.Button(0));
  EXPECT_TRUE(screen.Button(0)->outer->Object()->ActiveSelf());
  EXPECT_FALSE(screen.Button(1)->outer->Object()->ActiveSelf());
}

TEST_F(ColoringScreenTest, SelectAndPressGoThroughTheButtons) {
  ColoringScreen& screen = OpenFour();
  // The select command takes the printed number, so 3 means colour 2. The press command further
  // down takes the object's name, which counts from 0.
  ASSERT_TRUE(RunScript("select 3\n"));
  EXPECT_EQ(Manager().currentColor, 2);
  EXPECT_EQ(screen.selectedBtn.Get(), screen.Button(2));
  EXPECT_FALSE(screen.Button(0)->selected);
  EXPECT_TRUE(screen.Button(2)->outer->Object()->ActiveSelf());
  // The rise is animated, so the position is only read after half a second of frames.
  harness->RunFor(0.5);  // the selected swatch rises
  EXPECT_GT(screen.Button(2)->body->GetComponent<engine::ui::RectTransform>()->AnchoredPosition().y, 10.0f);

  ASSERT_TRUE(RunScript("press btn_color_1\n"));
  EXPECT_EQ(Manager().currentColor, 1);
  EXPECT_FALSE(screen.Button(2)->selected);
  // A name that no button has makes the script fail instead of being passed over.
  EXPECT_FALSE(RunScript("press btn_color_9\n"));
}

TEST_F(ColoringScreenTest, FinishingAColourAdvancesAsConfigured) {
  // The search goes upwards first and then down. Finishing colour 0 selects 1, finishing 3 has
  // nothing above it and selects 2, and with 1 already done, finishing 0 selects 2.
  struct Case {
    const char* name;
    int autoColor;
    std::vector<int> finishFirst;  // colours finished before the one under test
    int finish;
    int expectedSelected;  // colour of the selected button afterwards, -1 none changed
  } cases[] = {
      {"next above", 0, {}, 0, 1},
      {"highest goes down", 0, {}, 3, 2},
      {"skips finished", 0, {1}, 0, 2},
      {"only one left keeps it", 0, {0, 1, 2}, 3, 3},
      {"AutoColor 1 selects nothing", 1, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::SetInt(MPConstants::AutoColor, c.autoColor);
    ColoringScreen& screen = OpenFour();
    // Finishing these colours moves the selection as well, so the colour under test is selected
    // explicitly afterwards.
    for (int done : c.finishFirst) FillColour(done);
    ASSERT_TRUE(RunScript("select " + std::to_string(c.finish + 1) + "\n"));
    FillColour(c.finish);
    EXPECT_TRUE(screen.Button(c.finish)->IsDone());
    ASSERT_NE(screen.selectedBtn.Get(), nullptr);
    // When no other colour is left, or when AutoColor is 1, the selection stays on the colour that
    // was just finished.
    EXPECT_EQ(screen.selectedBtn->colorID, c.expectedSelected);
    int rings = 0;
    // Finished buttons are left out of the count, because the last selected one can be finished
    // and still be marked as selected.
    for (const auto& b : screen.PaletteButtons()) rings += !b->IsDone() && b->selected;
    EXPECT_LE(rings, 1);
    harness->RunFor(0.6);  // the finishing animation shows the check mark
    EXPECT_TRUE(screen.Button(c.finish)->check->Object()->ActiveSelf());
    EXPECT_FALSE(screen.Button(c.finish)->text->Object()->ActiveSelf());
  }
  // The preference is put back to the value that lets the screen advance by itself.
  engine::PlayerPrefs::SetInt(MPConstants::AutoColor, 0);
}

TEST_F(ColoringScreenTest, ReopeningShowsFinishedColoursAtTheEndWithoutAnimation) {
  OpenFour();
  FillColour(0);
  FillColour(2);
  // The same file is opened again, so the two filled colours come back from the saved progress and
  // not from new fills.
  std::string path = (dataDir / "in" / "four.svg").string();
  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  harness->Step();
  ColoringScreen& screen = Screen();
  engine::GameObject* content = screen.paletteRect->Content()->Object();
  size_t n = content->ChildCount();
  ASSERT_EQ(n, 4u);
  for (int finished : {0, 2}) {
    PaletteButton* b = screen.Button(finished);
    // With four buttons the finished ones belong at index 2 and 3. Which of the two comes first is
    // left open.
    EXPECT_GE(b->Object()->SiblingIndex(), 2) << finished;
    EXPECT_TRUE(b->check->Object()->ActiveSelf());
    EXPECT_FALSE(b->text->Object()->ActiveSelf());
    // The check mark is there at once. The finishing animation belongs to the moment a colour is
    // completed, not to a restored one.
    EXPECT_FALSE(b->doneAnim->IsPlaying());
    EXPECT_EQ(b->inner->color, Manager().gray);
  }
  EXPECT_EQ(Manager().currentColor, 1);  // the lowest unfinished colour
  EXPECT_EQ(screen.selectedBtn.Get(), screen.Button(1));
}

TEST_F(ColoringScreenTest, TimedMessagesAndPanels) {
  ColoringScreen& screen = OpenFour();
  screen.ShowTapContext("That area is empty.");
  EXPECT_TRUE(Shown(screen.tapContextContainer));
  EXPECT_EQ(screen.tapContextText->GetText(), "That area is empty.");
  harness->RunFor(2.0);
  // The second message has to restart the timer. Counted from the first one, the 2.5 s would be
  // over before the next check, 4 s after it.
  screen.ShowTapContext("That area is empty.");
  harness->RunFor(2.0);
  EXPECT_TRUE(Shown(screen.tapContextContainer));  // 2.5 s from the second message
  // 2.0 and 0.7 s make 2.7 s since the second message, just past its time.
  harness->RunFor(0.7);
  EXPECT_FALSE(Shown(screen.tapContextContainer));

  screen.ShowDescription();
  harness->RunFor(3.0);
  EXPECT_TRUE(screen.descriptionShown);
  harness->RunFor(3.2);
  EXPECT_FALSE(screen.descriptionShown);  // 6 s after the press
  screen.ShowDescription();
  harness->RunFor(3.0);
  screen.ShowDescription();  // a second press hides it
  EXPECT_FALSE(screen.descriptionShown);
  screen.ShowDescription();  // and a third shows it for 6 s from then
  // The first of these presses was 8 s ago and its own 6 s are over. The text still shows, so
  // hiding it must have cancelled the old timer.
  harness->RunFor(5.0);
  EXPECT_TRUE(screen.descriptionShown);
  harness->RunFor(1.2);
  EXPECT_FALSE(screen.descriptionShown);
}

// Only a one-finger tap that began on the picture says "That area is empty.": not the
// tap that closes a popup or the description, not a pinch whose fingers start off the
// picture.
TEST_F(ColoringScreenTest, OnlyATapOnThePictureSaysTheAreaIsEmpty) {
  ColoringScreen& screen = OpenFour();
  CountEmptyAreaMessages();
  // The point lies below the upper shapes, which end at y = 120, and above the lower ones, which
  // start at 300.
  TapSvg(250, 220);  // between the shapes
  EXPECT_EQ(EmptyAreaMessages(), 1);

  // The info button shows the description and hides it again.
  engine::GameObject* info = screen.DescriptionBtn->Object();
  // The test switches the button on itself, and one frame runs before its position is used for a
  // tap.
  info->SetActive(true);
  harness->Step();
  Tap(ScreenCentre(info));
  EXPECT_TRUE(screen.descriptionShown);
  Tap(ScreenCentre(info));
  EXPECT_FALSE(screen.descriptionShown);
  EXPECT_EQ(EmptyAreaMessages(), 1);

  // A popup's button closes it; the tap ends there.
  UIPrefabs::Register();
  // The prefabs are registered first, since the popup manager builds its popup from them.
  auto popups = std::make_shared<PopupManager>();
  Popup popup;
  popup.title = "Alert!";
  popup.AddAction({"Cancel", ColorCode::CC_GREEN, ActionType::No, nullptr});
  popups->Show(popup, false);
  harness->RunFor(0.5);
  // Closing may destroy the popup or only hide it. The reference is taken beforehand so that the
  // check below can accept either.
  engine::Ref<engine::GameObject> shown = popups->Root()->GetRef();
  engine::GameObject* cancel = nullptr;  // the row's first child is its hidden template
  // The popup has a single action, so the one active child in this row is its button.
  for (size_t i = 0; i < popups->buttonsParent->ChildCount(); ++i)
    if (popups->buttonsParent->Child(i)->ActiveSelf()) cancel = popups->buttonsParent->Child(i);
  ASSERT_NE(cancel, nullptr);
  Tap(ScreenCentre(cancel));
  harness->RunFor(0.5);
  EXPECT_FALSE(shown && shown->ActiveInHierarchy());
  EXPECT_EQ(EmptyAreaMessages(), 1);

  // A pinch whose fingers both start on empty parts of the picture.
  engine::Vector2 a = ScreenOfSvg(250, 220), b = ScreenOfSvg(250, 260);
  input->PointerDown(0, a);
  harness->Step();
  input->PointerDown(1, b);
  harness->Step();
  // The fingers move 80 pixels apart in opposite directions, which makes the gesture a pinch and
  // not two taps.
  input->PointerMove(0, a - engine::Vector2(0, 80));
  input->PointerMove(1, b + engine::Vector2(0, 80));
  harness->Step();
  input->PointerUp(0, a - engine::Vector2(0, 80));
  input->PointerUp(1, b + engine::Vector2(0, 80));
  harness->RunFrames(3);
  EXPECT_EQ(EmptyAreaMessages(), 1);
}

// A drag along the palette strip that begins on a swatch scrolls the strip and selects
// nothing; a tap on the same swatch still selects it (numbered and freestyle strips).
TEST_F(ColoringScreenTest, DraggingThePaletteSelectsNoSwatch) {
  auto dragFrom = [this](engine::Vector2 from) {
    input->PointerDown(0, from);
    harness->Step();
    for (int i = 1; i <= 8; ++i) {
      input->PointerMove(0, {from.x - 20.0f * static_cast<float>(i), from.y});
      harness->Step();
    }
    input->PointerUp(0, {from.x - 160, from.y});
    harness->RunFrames(3);
  };
  {
    SCOPED_TRACE("numbered");
    ColoringScreen& screen = OpenFour();
    int before = Manager().currentColor;
    PaletteButton* target = screen.Button(2);
    ASSERT_NE(target, nullptr);
    dragFrom(ScreenCentre(target->Object()));
    EXPECT_FALSE(target->selected);
    EXPECT_EQ(Manager().currentColor, before);
    harness->RunFor(1.0);  // the strip settles
    Tap(ScreenCentre(target->Object()));
    EXPECT_TRUE(target->selected);
    EXPECT_EQ(Manager().currentColor, 2);
  }
  {
    SCOPED_TRACE("freestyle");
    ColoringScreen& screen = OpenFour(eState::Freestyle);
    harness->RunFrames(2);
    FreeColor* target = nullptr;
    for (FreeColor* swatch : screen.freestylePallet->GetComponentsInChildren<FreeColor>())
      if (swatch->Object()->ActiveInHierarchy() && swatch != Manager().currentFreeColor.Get() && !target &&
          swatch->Object()->SiblingIndex() >= 2)
        target = swatch;
    ASSERT_NE(target, nullptr);
    FreeColor* before = Manager().currentFreeColor.Get();
    dragFrom(ScreenCentre(target->Object()));
    EXPECT_EQ(Manager().currentFreeColor.Get(), before);
    harness->RunFor(1.0);
    Tap(ScreenCentre(target->Object()));
    EXPECT_EQ(Manager().currentFreeColor.Get(), target);
  }
}

// A press on a shape of another colour gives a small feedback: the shape's number swells
// and settles, once at a time; the right colour fills and flashes nothing.
TEST_F(ColoringScreenTest, AWrongPressFlashesTheShapesNumber) {
  std::vector<TestRect> marked = FourColours();
  for (TestRect& r : marked) r.marker = true;
  ASSERT_EQ(OpenRects("marked.svg", marked), SVGManager::LoadPhase::Ready);
  harness->RunFrames(3);
  ASSERT_TRUE(RunScript("select 1\n"));
  auto* labels = engine::Engine::Instance().Scenes().FindObjectOfType<NumbersManager>();
  ASSERT_NE(labels, nullptr);
  std::vector<int> wrong;
  engine::Subscription heard = SVGManager::OnWrongShapePressed.Add([&](int shape) { wrong.push_back(shape); });
  TapSvg(240, 80);  // colour 2's square
  ASSERT_EQ(wrong.size(), 1u);
  ASSERT_NE(labels->GetNumberBuId(wrong[0]), nullptr);
  EXPECT_EQ(labels->flashes, 1);
  TapSvg(240, 80);  // still swelling: no second flash on top
  EXPECT_EQ(labels->flashes, 1);
  harness->RunFor(0.5);
  TapSvg(240, 80);
  EXPECT_EQ(labels->flashes, 2);
  TapSvg(80, 80);  // colour 1's square: filled, no feedback
  EXPECT_EQ(wrong.size(), 3u);
  EXPECT_EQ(labels->flashes, 2);
}

// Freestyle's ✓ gives a short "done" moment before it leaves, as a numbered finish does.
TEST_F(ColoringScreenTest, FreestyleReadyHasADoneMomentThenLeaves) {
  ColoringScreen& screen = OpenFour(eState::Freestyle);
  harness->RunFrames(2);
  ASSERT_TRUE(RunScript("press ReadyBtn\npress ReadyBtn\n"));
  EXPECT_TRUE(Shown(screen.congratulations));
  EXPECT_TRUE(Manager().particles->ActiveSelf());
  EXPECT_EQ(screen.backPresses, 0);
  harness->RunFor(ColoringScreen::kFreestyleDoneSeconds + 0.2);
  EXPECT_EQ(screen.backPresses, 1);  // once, for the two presses
}

// The hint on a finished colour (auto-next off keeps it selected) says so; on a colour
// with shapes left it only moves the camera, with no message.
TEST_F(ColoringScreenTest, AHintOnAFinishedColourSaysItIsFinished) {
  struct Case {
    const char* name;
    int autoColor;
    bool expectNotice;
  } cases[] = {
      {"auto-next off keeps the finished colour", 1, true},
      {"auto-next on moves to the next colour", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::SetInt(MPConstants::AutoColor, c.autoColor);
    ColoringScreen& screen = OpenFour();
    ASSERT_TRUE(RunScript("select 1\n"));
    FillColour(0);
    int before = screen.tapContextCount;
    ASSERT_TRUE(RunScript("press HintBtn\n"));
    EXPECT_EQ(screen.tapContextCount - before, c.expectNotice ? 1 : 0);
    if (c.expectNotice) {
      EXPECT_EQ(screen.lastTapContext, SVGManager::kColourFinishedNotice);
      EXPECT_TRUE(Shown(screen.tapContextContainer));
    }
  }
  engine::PlayerPrefs::SetInt(MPConstants::AutoColor, 0);
}

// A finished picture is looked at, not searched: taps on its empty parts and on its
// filled shapes show no message over the won state's buttons.
TEST_F(ColoringScreenTest, TapsOnAFinishedPictureShowNoMessage) {
  ColoringScreen& screen = OpenFour();
  for (int c = 0; c < 4; ++c) FillColour(c);
  ASSERT_TRUE(screen.won);
  harness->RunFor(1.0);
  int before = screen.tapContextCount;
  for (engine::Vector2 svg : {engine::Vector2{250, 220}, engine::Vector2{80, 80}, engine::Vector2{400, 340}}) {
    TapSvg(svg.x, svg.y);
    EXPECT_EQ(screen.tapContextCount, before) << svg.x << "," << svg.y;
    EXPECT_FALSE(Shown(screen.tapContextContainer));
  }
}

// The full view clears the palette sheet and the top bar at every window shape, and a
// resize fits it again: at the full view the camera follows the new shape, a zoomed-in
// camera keeps its zoom within the new range. (The artwork of 512 x 512 and a tall one.)
TEST_F(ColoringScreenTest, AResizeRefitsThePictureBetweenPaletteAndTopBar) {
  struct Case {
    const char* name;
    const char* viewBox;
    float width, height;  // SVG units
  } cases[] = {{"square", "0 0 512 512", 512, 512}, {"tall", "0 0 512 900", 512, 900}};
  struct Size {
    int width, height;
  } sizes[] = {{1600, 900}, {1536, 2048}, {900, 1600}, {1080, 1920}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(OpenRects(std::string(c.name) + ".svg", FourColours(), eState::Basic, c.viewBox),
              SVGManager::LoadPhase::Ready);
    harness->RunFrames(3);
    ColoringScreen& screen = Screen();
    for (Size size : sizes) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
      engine::Screen::SetSize(size.width, size.height);
      harness->RunFrames(3);
      engine::Vector3 low = Camera().cam->WorldToScreenPoint({-2.56f, 2.56f - c.height / 100.0f, 0});
      engine::Vector3 high = Camera().cam->WorldToScreenPoint({-2.56f + c.width / 100.0f, 2.56f, 0});
      float paletteTop = screen.ScreenEdgeOf(screen.paletteReference->Object(), true);
      float barBottom = screen.ScreenEdgeOf(screen.backBtn->Object(), false);
      EXPECT_GE(low.y, paletteTop - 1);
      EXPECT_LE(high.y, barBottom + 1);
      EXPECT_GE(low.x, -1);
      EXPECT_LE(high.x, static_cast<float>(size.width) + 1);
      EXPECT_FALSE(Camera().IsMovedState());  // still the full view
    }
    // Zoomed in, then resized: the zoom stays inside the new range.
    Camera().ZoomOrthoCamera({0, 0, 0}, Camera().Size() * 0.5f);
    float zoomed = Camera().Size();
    engine::Screen::SetSize(1600, 900);
    harness->RunFrames(3);
    EXPECT_TRUE(Camera().IsMovedState());
    EXPECT_GE(Camera().Size(), Camera().minZoom);
    EXPECT_LE(Camera().Size(), Camera().maxZoom);
    EXPECT_NEAR(Camera().Size(), std::min(zoomed, Camera().maxZoom), 1e-4);
    engine::Screen::SetSize(1080, 1920);
    harness->RunFrames(3);
  }
}

// The won state's layout at the phone size and the desktop's landscape size (layout
// goldens in tests/app/coloring-screen/layout): share and save side by side over the
// palette, no message over them, nothing off the screen, no two buttons overlapping.
TEST_F(ColoringScreenTest, WonStateLayout) {
  ColoringScreen& screen = OpenFour();
  TapSvg(250, 220);  // a message just before the finish goes with it
  for (int c = 0; c < 4; ++c) FillColour(c);
  ASSERT_TRUE(screen.won);
  EXPECT_FALSE(Shown(screen.tapContextContainer));
  struct Size {
    const char* name;
    int width, height;
  } sizes[] = {{"phone", 1080, 1920}, {"desktop", 1600, 900}};
  for (Size size : sizes) {
    SCOPED_TRACE(size.name);
    engine::Screen::SetSize(size.width, size.height);
    harness->RunFor(1.5);
    EXPECT_TRUE(layout_golden::MatchesLayout(ScreenCommands::DumpScreen(), "app/coloring-screen",
                                             std::string("won-") + size.name));
  }
  engine::Screen::SetSize(1080, 1920);
}

// Under a screen manager the back key reaches the coloring screen once per press.
TEST_F(ColoringScreenTest, BackKeyReachesTheScreenOncePerPress) {
  ColoringScreen& screen = OpenFour();
  engine::GameObject* holder = engine::GameObject::Create("Screens");
  auto* manager = holder->AddComponent<UIScreenManager>();
  // The screen was opened without a manager, so it is entered by hand in both lists, as a
  // reference and by name.
  manager->activeScreens.push_back(screen.GetRef<AScreen>());
  manager->screenStacks.push_back(screen.ScreenName());
  harness->Step();
  input->KeyEvent(engine::Key::Back, true);
  input->KeyEvent(engine::Key::Back, false);
  // The extra frames would reveal a press that is handled again after the key has gone up.
  harness->RunFrames(3);
  EXPECT_EQ(screen.backPresses, 1);
}

TEST_F(ColoringScreenTest, HintButtonAndWonState) {
  ColoringScreen& screen = OpenFour();
  // Only the content of the hint button is hidden at first. In the won state the whole button
  // disappears.
  EXPECT_FALSE(Shown(screen.hintBtn->content));
  ASSERT_TRUE(RunScript("press HintBtn\npress HintBtn\n"));
  EXPECT_EQ(screen.hintBtn->presses, 2);
  EXPECT_FALSE(Shown(screen.ShareBtn));
  // The black shape needs this time to fill by itself. Without it the artwork would not be
  // complete after the four colours.
  harness->RunFor(1.1);  // the black shape
  for (int c = 0; c < 4; ++c) FillColour(c);
  EXPECT_TRUE(screen.won);
  EXPECT_EQ(screen.progressText->GetText(), "100%");
  EXPECT_TRUE(Shown(screen.ShareBtn));
  EXPECT_TRUE(Shown(screen.SaveGalleryBtn));
  EXPECT_TRUE(Shown(screen.congratulations));
  EXPECT_FALSE(Shown(screen.hintBtn));
  EXPECT_FALSE(Shown(screen.snapCenterBtn));
}

TEST_F(ColoringScreenTest, BackButtonSavesAndLeaves) {
  ColoringScreen& screen = OpenFour();
  // Pressed by name through the script, so the test covers the button's own wiring as well as the
  // screen's handler.
  ASSERT_TRUE(RunScript("press BackBtn\n"));
  EXPECT_EQ(screen.backPresses, 1);
}

TEST_F(ColoringScreenTest, FreestyleModeSwapsInTheFreestylePalette) {
  ColoringScreen& screen = OpenFour(eState::Freestyle);
  harness->RunFrames(2);
  EXPECT_FALSE(Shown(screen.paletteRect));
  EXPECT_FALSE(Shown(screen.progressSlider->Object()->Parent()));
  ASSERT_TRUE(Shown(screen.freestylePallet));
  EXPECT_EQ(screen.freestylePallet->Parent(), screen.paletteReference->Object());
  std::vector<FreeColor*> swatches = screen.freestylePallet->GetComponentsInChildren<FreeColor>();
  ASSERT_FALSE(swatches.empty());
  ASSERT_TRUE(RunScript("paint " + swatches[0]->myColor.ToHexRGB() + "\n"));
  EXPECT_TRUE(swatches[0]->active->Object()->ActiveSelf());
  TapSvg(80, 80);  // a fill to undo (with nothing to undo the buttons take no presses)
  EXPECT_TRUE(RunScript("press UndoBtn\npress RedoBtn\n"));
}

// Undo and redo look disabled, and take no presses, while they have nothing to do.
TEST_F(ColoringScreenTest, FreestyleUndoAndRedoShowWhetherTheyCanAct) {
  ColoringScreen& screen = OpenFour(eState::Freestyle);
  harness->RunFrames(2);
  auto* tools = screen.freestyleScreen->GetComponentInChildren<FreestyleColoringScreen>();
  ASSERT_NE(tools, nullptr);
  auto state = [&] {
    harness->RunFrames(2);
    return std::pair{tools->undo->IsInteractable(), tools->redo->IsInteractable()};
  };
  EXPECT_EQ(state(), std::pair(false, false));
  std::vector<FreeColor*> swatches = screen.freestylePallet->GetComponentsInChildren<FreeColor>();
  ASSERT_FALSE(swatches.empty());
  ASSERT_TRUE(RunScript("paint " + swatches[0]->myColor.ToHexRGB() + "\n"));
  TapSvg(80, 80);
  EXPECT_EQ(state(), std::pair(true, false));
  EXPECT_LT(tools->redo->GetComponent<engine::ui::CanvasGroup>()->alpha, 1.0f);
  ASSERT_TRUE(RunScript("press UndoBtn\n"));
  EXPECT_EQ(state(), std::pair(false, true));
  ASSERT_TRUE(RunScript("press RedoBtn\n"));
  EXPECT_EQ(state(), std::pair(true, false));
}

// The hint points at a numbered shape; freestyle has none, so it shows no hint button.
TEST_F(ColoringScreenTest, FreestyleModeHidesTheHintButton) {
  ColoringScreen& screen = OpenFour(eState::Freestyle);
  harness->RunFrames(2);
  ASSERT_TRUE(screen.hintBtn);
  EXPECT_FALSE(Shown(screen.hintBtn));
}

}  // namespace
