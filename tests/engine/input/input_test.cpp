/*
 * Feeds raw pointer and key events to the input system and checks what game code sees through
 * Input, frame by frame. Events arrive between frames; each Step turns them into the state of one
 * frame, which a logging component samples in its Update. The main rule under test is that quick
 * events are not lost: a press and a release that fall between two frames are still both seen.
 * Scripted input and the names of keys are covered as well.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/automation/script_commands.h"
#include "engine/automation/script_runner.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_script_commands.h"
#include "engine/input/input_system.h"
#include "engine/input/key_names.h"
#include "engine/core/screen.h"
#include "engine/testing/engine_harness.h"

using engine::Input;
using engine::TouchPhase;

namespace {

// Records the first touch of every frame as the game sees it in Update.
struct TouchLog : engine::Component {
  // One sample per frame, with or without a touch. When count is 0 the phase and positions belong
  // to no touch and mean nothing.
  struct Frame {
    int count;
    TouchPhase phase;
    engine::Vector2 position, delta;
    bool mouseDown, mouseUp, back;
  };
  std::vector<Frame> frames;
  void Update() override {
    engine::Touch t = Input::GetTouch(0);
    frames.push_back({Input::TouchCount(), t.phase, t.position, t.deltaPosition, Input::GetMouseButtonDown(0),
                      Input::GetMouseButtonUp(0), Input::GetKeyDown(engine::Key::Back)});
  }
  // Leaves out frames without a touch, so the result is the life of the touch alone.
  std::vector<TouchPhase> Phases() const {
    std::vector<TouchPhase> out;
    for (const auto& f : frames)
      if (f.count > 0) out.push_back(f.phase);
    return out;
  }
};

struct InputFixture : ::testing::Test {
  // Must stay the first member: members are initialised in the order they are declared, and
  // creating the log object below needs a running engine.
  engine::EngineHarness h;
  engine::InputSystem input;
  TouchLog* log = engine::GameObject::Create("log")->AddComponent<TouchLog>();
};

// Both events are waiting when the first frame starts. That frame shows Began, the release is held
// back for the second, and the third has no touch.
TEST_F(InputFixture, DownAndUpBetweenTwoFramesShowBeganThenEnded) {
  input.PointerDown(0, {10, 20});
  input.PointerUp(0, {10, 20});
  h.RunFrames(3);
  EXPECT_EQ(log->Phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
  EXPECT_EQ(log->frames.back().count, 0);
}

TEST_F(InputFixture, MovementGivesDeltasAndTheReleaseWaitsAFrame) {
  input.PointerDown(3, {0, 0});
  h.Step();
  input.PointerMove(3, {5, 0});
  input.PointerMove(3, {12, 4});
  input.PointerUp(3, {12, 4});
  h.RunFrames(3);
  ASSERT_EQ(log->Phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
  // Four frames have run: Began, Moved, Ended and one without a touch. The third from the end is
  // therefore the Moved one.
  const auto& moved = log->frames[log->frames.size() - 3];
  // Both moves fall in one frame and add up to a single delta, from (0, 0) to (12, 4), not just
  // the last step of (7, 4).
  EXPECT_EQ(moved.delta, (engine::Vector2{12, 4}));
  h.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

// Touches are indexed by the order in which they went down, not by finger id, so 7 stays ahead of
// 2. A finger that did not move in the last frame is Stationary.
TEST_F(InputFixture, TwoFingersKeepTheOrderTheyWentDown) {
  input.PointerDown(7, {1, 1});
  h.Step();
  input.PointerDown(2, {2, 2});
  h.Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: an empty touch
}

TEST_F(InputFixture, KeysAndButtonsAreDownForOneFrame) {
  input.KeyEvent(engine::Key::Back, true);
  input.KeyEvent(engine::Key::Back, false);
  h.RunFrames(3);
  int backs = 0;
  for (const auto& f : log->frames) backs += f.back;
  // Exactly one: zero would mean that the quick press was lost, more that it lingered into later
  // frames.
  EXPECT_EQ(backs, 1);
}

TEST_F(InputFixture, PointerOverUIAsksTheProvider) {
  EXPECT_FALSE(Input::IsPointerOverUI(0));
  Input::SetPointerOverUIProvider([](int id) { return id == 4; });
  EXPECT_TRUE(Input::IsPointerOverUI(4));
  EXPECT_FALSE(Input::IsPointerOverUI(0));
  // The provider is static, so it is removed before the next test.
  Input::SetPointerOverUIProvider(nullptr);
}

// Scripts count y from the top, Input from the bottom: on a screen 1920 high, y 20 becomes 1900.
TEST_F(InputFixture, ScriptTapAndDragUseTopLeftCoordinates) {
  engine::Screen::SetSize(1080, 1920);
  engine::ScriptCommands::RegisterBuiltins();
  engine::RegisterInputScriptCommands();
  auto* runner = engine::GameObject::Create("runner")->AddComponent<engine::ScriptRunner>();
  runner->SetScript("tap 100 20\ndrag 0 0 60 0 0.1\nback\n", "input.script");
  // The runner asks the engine to quit when the script ends; the limit of 1000 stops the loop if
  // it never does.
  h.RunUntil([&] { return h.GetEngine().QuitRequested(); }, 1000);
  EXPECT_EQ(h.GetEngine().ExitCode(), 0);
  ASSERT_FALSE(log->frames.empty());
  // The first Began belongs to the tap, as the drag comes after it in the script.
  auto began = std::find_if(log->frames.begin(), log->frames.end(),
                            [](const auto& f) { return f.count > 0 && f.phase == TouchPhase::Began; });
  ASSERT_NE(began, log->frames.end());
  EXPECT_EQ(began->position, (engine::Vector2{100, 1900}));
  // The first touch also reads as mouse button 0.
  EXPECT_TRUE(began->mouseDown);
  float dragged = 0;
  bool sawBack = false;
  for (const auto& f : log->frames) {
    // The drag is spread over several frames, so the parts are summed; the total must be 60
    // however many frames it took.
    if (f.count > 0 && f.phase == TouchPhase::Moved) dragged += f.delta.x;
    sawBack |= f.back;
  }
  EXPECT_FLOAT_EQ(dragged, 60.0f);
  EXPECT_TRUE(sawBack);
  engine::Screen::Reset();
}

}  // namespace

// Upper and lower case do not matter, and several names may lead to one key: both enter and Return
// give Key::Return. The way back gives one fixed name, Enter. Unknown names give no value, and an
// unknown modifier is reported in the same way, not taken as no modifier.
TEST(KeyNames, NamesModifiersAndRepeats) {
  struct Case {
    const char* name;
    std::optional<engine::Key> key;
  };
  const Case cases[] = {{"Tab", engine::Key::Tab},         {"enter", engine::Key::Return},
                        {"Return", engine::Key::Return},   {"PgDn", engine::Key::PageDown},
                        {"pageup", engine::Key::PageUp},   {"+", engine::Key::Plus},
                        {"-", engine::Key::Minus},         {"7", engine::Key::Digit7},
                        {"Esc", engine::Key::Escape},      {"h", engine::Key::H},
                        {"F13", std::nullopt},             {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(engine::KeyNames::KeyOf(c.name), c.key) << c.name;
  EXPECT_EQ(engine::KeyNames::NameOf(engine::Key::Digit0), "0");
  EXPECT_EQ(engine::KeyNames::NameOf(engine::Key::Return), "Enter");
  EXPECT_EQ(engine::KeyNames::ModifiersOf("ctrl+shift"), engine::kModControl | engine::kModShift);
  EXPECT_EQ(engine::KeyNames::ModifiersOf("Alt"), engine::kModAlt);
  EXPECT_EQ(engine::KeyNames::ModifiersOf("meta"), std::nullopt);
}

// The list of presses keeps every event of the frame in order, repeats included, each with the
// modifiers held at that moment. It lasts for one frame. Tab is never released here, yet the next
// frame no longer reports it as going down.
TEST_F(InputFixture, KeyPressesKeepOrderModifiersAndRepeats) {
  input.KeyEvent(engine::Key::Tab, true, engine::kModShift);
  input.KeyEvent(engine::Key::Tab, true, engine::kModShift, true);  // the key held: a repeat
  input.KeyEvent(engine::Key::Z, true, engine::kModControl);
  h.Step();
  const auto& presses = Input::KeyPresses();
  ASSERT_EQ(presses.size(), 3u);
  EXPECT_EQ(presses[0].key, engine::Key::Tab);
  EXPECT_EQ(presses[0].modifiers, engine::kModShift);
  EXPECT_TRUE(presses[1].repeat);
  EXPECT_EQ(presses[2].modifiers, engine::kModControl);
  EXPECT_TRUE(Input::GetKeyDown(engine::Key::Tab));
  h.Step();
  EXPECT_TRUE(Input::KeyPresses().empty());
  EXPECT_FALSE(Input::GetKeyDown(engine::Key::Tab)) << "a repeat is no second key down";
}
