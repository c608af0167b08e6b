// The coloring session as plain state, without a scene: the palette rule, the counts
// per colour, the percentage and completion that the camera, the labels and the screen
// read.
#include <gtest/gtest.h>

#include "app/coloring/ColoringSession.h"

namespace {

// A session with one record per entry of colours (the record's colour number; -1 for a
// shape without one) and the given shapes filled, counted as an opening counts them.
ColoringSession Table(const std::vector<int>& colours, const std::vector<int>& filled, int paletteSize) {
  ColoringSession session;
  for (int c = 0; c < paletteSize; ++c) session.colorsList.push_back(engine::Color(0.1f * static_cast<float>(c), 0, 0, 1));
  for (size_t i = 0; i < colours.size(); ++i) {
    ShapeColorObject record;
    record.shapeID = static_cast<int>(i);
    record.colorID = colours[i];
    session.scObjects.push_back(record);
  }
  session.shapeNameCount = static_cast<int>(colours.size());
  for (int i : filled) session.MarkFilled(i);
  session.RecountFilled();
  return session;
}

}  // namespace

TEST(ColoringSession, ThePaletteNumbersColoursInTheOrderTheyAreMet) {
  ColoringSession session;
  engine::Color red(1, 0, 0, 1), blue(0, 0, 1, 1), almostRed(0.999f, 0, 0, 1);
  EXPECT_EQ(session.PaletteNumber(red), 0);
  EXPECT_EQ(session.PaletteNumber(blue), 1);
  EXPECT_EQ(session.PaletteNumber(red), 0);
  EXPECT_EQ(session.PaletteNumber(almostRed), 2);  // compared exactly: a variant is a colour of its own
  EXPECT_EQ(session.colorsList.size(), 3u);
}

TEST(ColoringSession, CountsPercentageAndCompletionFollowTheTable) {
  struct Case {
    const char* name;
    std::vector<int> colours;  // per shape
    std::vector<int> filled;
    int palette;
    int counted;     // allColoredShapes after an opening
    int percentage;  // over every shape built, those without a number too
    bool complete;
  } cases[] = {
      {"nothing filled", {0, 0, 1}, {}, 2, 0, 0, false},
      {"one of three", {0, 0, 1}, {1}, 2, 1, 33, false},
      {"every numbered shape", {0, 1, -1}, {0, 1}, 2, 2, 66, true},
      {"seven of nine truncates", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6}, 1, 7, 77, false},
      {"a shape without a number never holds completion back", {-1, -1}, {}, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColoringSession session = Table(c.colours, c.filled, c.palette);
    EXPECT_EQ(session.allColoredShapes, c.counted);
    EXPECT_EQ(session.Percentage(), c.percentage);
    EXPECT_EQ(session.IsComplete(), c.complete);
  }
}

TEST(ColoringSession, AColourIsFinishedWhenEveryShapeOfItIsFilled) {
  ColoringSession session = Table({0, 1, 0, 1}, {0, 2, 3}, 2);
  ColoringSession::ColorCount first = session.CountColor(0), second = session.CountColor(1);
  EXPECT_EQ(first.maxShapes, 2);
  EXPECT_EQ(first.currentFilled, 2);
  EXPECT_TRUE(first.finished);
  EXPECT_EQ(second.currentFilled, 1);
  EXPECT_FALSE(second.finished);
  EXPECT_TRUE(session.CountColor(5).finished);  // a colour with no shapes has nothing left
  // A number that names no shape counts as done, so no press can fill it.
  EXPECT_TRUE(session.IsShapeDone(-1));
  EXPECT_TRUE(session.IsShapeDone(4));
  EXPECT_FALSE(session.IsShapeDone(1));
}

TEST(ColoringSession, FillsDuringPlayMoveTheCounterOncePerFill) {
  ColoringSession session = Table({0, 0}, {}, 1);
  session.MarkFilled(0);
  session.CountFill();
  EXPECT_EQ(session.Percentage(), 50);
  session.MarkFilled(7);  // no such shape: the table is left alone
  EXPECT_FALSE(session.IsComplete());
  session.MarkFilled(1);
  session.CountFill();
  EXPECT_EQ(session.Percentage(), 100);
  EXPECT_TRUE(session.IsComplete());
  session.Clear();
  EXPECT_TRUE(session.scObjects.empty());
  EXPECT_EQ(session.currentColor, -1);
  EXPECT_EQ(session.shapeNameCount, 0);
}
