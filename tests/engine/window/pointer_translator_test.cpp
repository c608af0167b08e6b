// The window's mouse and wheel translation into fingers, read back through the input
// system frame by frame the way the coloring camera reads a pinch.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_system.h"
#include "engine/window/pointer_translator.h"

namespace {

using engine::InputSystem;
using engine::PointerTranslator;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

// Window y grows downwards and touch y upwards, so the expected positions are this height minus
// the window y.
constexpr int kHeight = 960;

// The zoom step a two-finger frame asks for: the change in finger distance, as the
// coloring camera computes it (positive spreads, i.e. zooms in).
float PinchStep(const std::vector<Touch>& touches) {
  if (touches.size() != 2) return 0;
  const Touch& a = touches[0];
  const Touch& b = touches[1];
  float now = (a.position - b.position).Magnitude();
  // Subtracting each finger's delta gives its position in the previous frame. Fingers at x = 0 and
  // 12 that moved by -1 and +1 were 10 apart and are now 12 apart, a step of 2.
  float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Magnitude();
  return now - before;
}

struct Frames {
  float total = 0;
  int twoFingerFrames = 0;
  Vector2 lastCentre;
  std::vector<float> steps;
};

// Runs frames until no finger is left, adding up the pinch steps.
Frames Drain(InputSystem& input) {
  Frames out;
  // The bound keeps a finger that is never lifted from hanging the test.
  for (int i = 0; i < 20; ++i) {
    input.BeginFrame();
    const auto& touches = input.Touches();
    if (touches.size() == 2) {
      float step = PinchStep(touches);
      out.steps.push_back(step);
      out.total += step;
      ++out.twoFingerFrames;
      out.lastCentre = (touches[0].position + touches[1].position) * 0.5f;
    }
    // Both conditions are needed: events may still be queued while no finger shows, and a finger
    // may still show after the queue has run empty.
    if (!input.HasPendingPointers() && touches.empty()) break;
  }
  return out;
}

SDL_Event Wheel(int y, int mouseX, int mouseY, bool flipped = false) {
  SDL_Event e{};
  // The event starts zeroed, so the fields not set here have a known value. SDL marks mouse events
  // that it makes from touches with a special id in which, and 0 is not that id.
  e.type = SDL_MOUSEWHEEL;
  e.wheel.which = 0;
  e.wheel.y = y;
  e.wheel.mouseX = mouseX;
  e.wheel.mouseY = mouseY;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}

SDL_Event Button(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = 0;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

class PointerTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override { translator.SetScale(1, 1, kHeight); }
  // SDL keeps the modifier state for the whole process, so a Ctrl set by one test would otherwise
  // turn later drags into pinches.
  void TearDown() override { SDL_SetModState(KMOD_NONE); }
  InputSystem input;
  PointerTranslator translator;
};

TEST_F(PointerTranslatorTest, WheelZoomsInOrOutAboutTheCursorByItsDirection) {
  struct Case {
    const char* name;
    int notches;
    bool flipped;
    bool zoomsIn;
  };
  const Case cases[] = {{"up", 1, false, true},        {"down", -1, false, false}, {"three up", 3, false, true},
                        {"flipped up", 1, true, false}, {"flipped down", -1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one translator and one input system, so each has to be drained until no
    // finger is left before the next begins.
    translator.Handle(Wheel(c.notches, 200, 300, c.flipped), input);
    Frames frames = Drain(input);
    // A pinch is a change of distance between frames, so a single frame with two fingers could not
    // carry one.
    ASSERT_GE(frames.twoFingerFrames, 2);
    if (c.zoomsIn) EXPECT_GT(frames.total, 0);
    else EXPECT_LT(frames.total, 0);
    // No frame pulls the other way (the release used to read as a pinch to zero width).
    for (float step : frames.steps)
      if (c.zoomsIn) EXPECT_GE(step, 0);
      else EXPECT_LE(step, 0);
    EXPECT_NEAR(frames.lastCentre.x, 200, 0.01f);
    // The pinch is centred on the cursor, with y turned over: 960 - 300 = 660.
    EXPECT_NEAR(frames.lastCentre.y, kHeight - 300, 0.01f);
  }
}

TEST_F(PointerTranslatorTest, CtrlDragUpZoomsInAndKeepsTheZoomWhereItWasLetGo) {
  // Set before the press, because the very first frame is already expected to hold two fingers.
  SDL_SetModState(KMOD_LCTRL);
  translator.Handle(Button(true, 270, 500), input);
  input.BeginFrame();
  ASSERT_EQ(input.Touches().size(), 2u);
  float total = 0;
  // Window y falls as the pointer moves up. Running a frame after every motion gives each of the
  // five moves a pinch step of its own to check.
  for (int y = 480; y >= 400; y -= 20) {
    translator.Handle(Motion(270, y), input);
    input.BeginFrame();
    float step = PinchStep(input.Touches());
    EXPECT_GT(step, 0) << "dragging up spreads the fingers";
    total += step;
  }
  translator.Handle(Button(false, 270, 400), input);
  Frames release = Drain(input);
  // The frames in which the fingers lift are measured too. A step other than zero there would make
  // the zoom jump on release.
  EXPECT_FLOAT_EQ(release.total, 0) << "letting go changes nothing";
  EXPECT_GT(total + release.total, 0);
}

TEST_F(PointerTranslatorTest, PlainDragIsOneFingerAtThePointer) {
  translator.Handle(Button(true, 100, 100), input);
  input.BeginFrame();
  ASSERT_EQ(input.Touches().size(), 1u);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input.Touches()[0].position, Vector2(100, kHeight - 100));
  translator.Handle(Motion(120, 90), input);
  input.BeginFrame();
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Moved);
  // Window y goes from 100 to 90, which is 10 upwards, so the y delta is positive.
  EXPECT_EQ(input.Touches()[0].deltaPosition, Vector2(20, 10));
  translator.Handle(Button(false, 120, 90), input);
  input.BeginFrame();
  // A lifted finger is still listed in the frame that reports its end, so readers can see the
  // Ended phase.
  ASSERT_EQ(input.Touches().size(), 1u);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
}

}  // namespace
