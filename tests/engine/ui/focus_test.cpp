// Keyboard focus: Tab order, arrows, pressing, covered elements, the playfield and the ring.
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/focusable.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

namespace {

// Sets up five buttons that log their names when clicked, and an input system through which the
// tests send real key events. Focus is read back by object name, with an empty string for no
// focus.
class FocusTest : public UITest {
 public:
  void SetUp() override {
    UITest::SetUp();
    input = std::make_unique<InputSystem>();
    canvas = MakeCanvas();
    // A header button, then a 2 x 2 grid of cells (positions from the bottom-left).
    Add("Header", {40, 1700}, {300, 120});
    Add("A", {100, 1000}, {300, 300});
    Add("B", {600, 1000}, {300, 300});
    Add("C", {100, 500}, {300, 300});
    Add("D", {600, 500}, {300, 300});
    harness->RunFrames(2);
  }
  void TearDown() override {
    // Undoes SetUp in reverse, so the input system goes before the base fixture takes down what it
    // was built on.
    input.reset();
    UITest::TearDown();
  }
  Button* Add(const std::string& name, Vector2 at, Vector2 size, GameObject* parent = nullptr) {
    GameObject* o = MakeElement(name, parent ? parent : canvas, at, size);
    auto* button = o->AddComponent<Button>();
    // The name is captured by value because the listener outlives this call and its reference
    // parameter.
    button->onClick.AddPermanent([this, name] { clicks.push_back(name); });
    return button;
  }
  // Press and release fall in different frames, and two frames follow the release so that a focus
  // change or click has happened before the caller checks it.
  void Key(engine::Key key, int modifiers = 0) {
    input->KeyEvent(key, true, modifiers);
    harness->Step();
    input->KeyEvent(key, false, modifiers);
    harness->RunFrames(2);
  }
  std::string Focused() {
    GameObject* o = Focus().Focused();
    return o ? o->Name() : "";
  }
  FocusNavigator& Focus() { return UISystem::Get().Focus(); }

  std::unique_ptr<InputSystem> input;
  GameObject* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(FocusTest, TabFollowsReadingOrderAndWraps) {
  std::vector<std::string> order;
  for (const FocusNavigator::Stop& s : Focus().Stops()) order.push_back(s.object->Name());
  // Reading order goes from top to bottom, then left to right: y is measured from the bottom, so
  // Header at 1700 comes first and A and B at 1000 come before C and D at 500.
  EXPECT_EQ(order, (std::vector<std::string>{"Header", "A", "B", "C", "D"}));
  struct Step {
    engine::Key key;
    int modifiers;
    const char* focused;
  };
  // The steps build on each other. The first Tab enters at the first stop, the sixth wraps from D
  // to Header, and Shift+Tab wraps back the other way.
  const Step steps[] = {{Key::Tab, 0, "Header"}, {Key::Tab, 0, "A"},         {Key::Tab, 0, "B"},
                        {Key::Tab, 0, "C"},      {Key::Tab, 0, "D"},         {Key::Tab, 0, "Header"},
                        {Key::Tab, kModShift, "D"}, {Key::Tab, kModShift, "C"}};
  for (const Step& s : steps) {
    Key(s.key, s.modifiers);
    EXPECT_EQ(Focused(), s.focused);
  }
  EXPECT_TRUE(Focus().RingShown());
}

TEST_F(FocusTest, ArrowsGoToTheNearestStopThatWay) {
  struct Move {
    const char* from;
    engine::Key key;
    const char* to;
  };
  // From C, Up picks A and not Header, which is farther the same way. Where no stop lies in the
  // direction, as left of A or below D, the focus stays.
  const Move moves[] = {{"A", Key::Right, "B"}, {"B", Key::Down, "D"}, {"D", Key::Left, "C"},
                        {"C", Key::Up, "A"},    {"A", Key::Up, "Header"}, {"A", Key::Left, "A"},
                        {"D", Key::Down, "D"}};
  for (const Move& m : moves) {
    Focus().SetFocus(canvas->FindChild(m.from));
    Key(m.key);
    EXPECT_EQ(Focused(), m.to) << m.from;
  }
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedElement) {
  Focus().SetFocus(canvas->FindChild("B"));
  Key(Key::Return);
  Key(Key::Space);
  EXPECT_EQ(clicks, (std::vector<std::string>{"B", "B"}));
  // Nothing focused and no playfield: the arrows start the focus, Enter does nothing.
  Focus().SetFocus(nullptr);
  Key(Key::Return);
  EXPECT_EQ(clicks.size(), 2u);
  // With nothing focused an arrow has no starting point, so even Down lands on the first stop.
  Key(Key::Down);
  EXPECT_EQ(Focused(), "Header");
}

TEST_F(FocusTest, ACoveredElementIsNoStopUntilUncovered) {
  Focus().SetFocus(canvas->FindChild("A"));
  Key(Key::Right);
  ASSERT_EQ(Focused(), "B");
  // A popup over the whole screen with one button of its own.
  GameObject* popup = MakeElement("Popup", canvas, {0, 0}, {1080, 1920});
  Add("Ok", {400, 900}, {200, 100}, popup);
  harness->RunFrames(2);
  // B still exists and is active, but the popup covers it, so it is no longer reported as focused.
  EXPECT_EQ(Focused(), "");
  std::vector<std::string> order;
  for (const FocusNavigator::Stop& s : Focus().Stops()) order.push_back(s.object->Name());
  EXPECT_EQ(order, std::vector<std::string>{"Ok"});
  popup->SetActive(false);
  harness->RunFrames(2);
  EXPECT_EQ(Focused(), "B") << "the focus comes back once the popup is gone";
}

TEST_F(FocusTest, APlayfieldKeepsItsKeysWhileNothingIsFocused) {
  Focus().PushPlayfield();
  Key(Key::Down);
  EXPECT_EQ(Focused(), "") << "the arrows stay with the playfield";
  // From the playfield Shift+Tab enters at the last stop.
  Key(Key::Tab, kModShift);
  EXPECT_EQ(Focused(), "D");
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "") << "after the last stop Tab comes back to the playfield";
  // Sent by hand because the key presses are read in the very frame of the press; the Key helper
  // would already have run past it.
  input->KeyEvent(Key::Return, true);
  harness->Step();
  bool consumed = false;
  for (const KeyPress& p : Input::KeyPresses()) consumed = consumed || Focus().Consumed(p);
  EXPECT_FALSE(consumed);
  input->KeyEvent(Key::Return, false);
  // Pairs with the push at the start of the test.
  Focus().PopPlayfield();
}

TEST_F(FocusTest, ATouchHidesTheRingAndFocusablesAreStops) {
  // At y 100 the swatch lies below C and D, which makes it the last stop and the one Shift+Tab
  // reaches first. It is no button: a Focusable is enough.
  GameObject* swatch = MakeElement("Swatch", canvas, {100, 100}, {120, 120});
  swatch->AddComponent<Focusable>();
  harness->RunFrames(2);
  Key(Key::Tab, kModShift);
  EXPECT_EQ(Focused(), "Swatch");
  EXPECT_TRUE(Focus().RingShown());
  // Header ends at x 340, so this touch hits no element and cannot move the focus by pressing one.
  input->PointerDown(0, {500, 1800});
  input->PointerUp(0, {500, 1800});
  harness->RunFrames(3);
  EXPECT_FALSE(Focus().RingShown());
  EXPECT_EQ(Focused(), "Swatch") << "the focus stays, only the ring goes";
}

}  // namespace
}  // namespace ui_test
