/*
 * Works out progress and completion by walking the shape table, so those answers follow the done
 * flags directly. The percentage instead uses the running counter allColoredShapes, which
 * RecountFilled rebuilds from the table.
 */
#include "app/coloring/ColoringSession.h"

int ColoringSession::ProgressPercentage(int colored, int total) {
  if (total <= 0) return 0;
  // In 32-bit floats, as the progress has always been shown: 53 of 100 gives 52.
  volatile float quotient = static_cast<float>(colored) / static_cast<float>(total);
  // volatile makes each step round to a stored float; carried at higher precision, the result
  // could truncate differently.
  volatile float percent = quotient * 100.0f;
  return static_cast<int>(percent);
}

int ColoringSession::PaletteNumber(engine::Color c) {
  // A linear search that returns the first match, so existing colour numbers stay stable as the
  // palette grows.
  for (size_t i = 0; i < colorsList.size(); ++i)
    if (colorsList[i] == c) return static_cast<int>(i);
  colorsList.push_back(c);
  return static_cast<int>(colorsList.size()) - 1;
}

ColoringSession::ColorCount ColoringSession::CountColor(int colorID) const {
  ColorCount count;
  for (const ShapeColorObject& record : scObjects) {
    if (record.colorID != colorID) continue;
    ++count.maxShapes;
    if (record.done) ++count.currentFilled;
  }
  // A colour without shapes counts as finished, since 0 equals 0.
  count.finished = count.currentFilled == count.maxShapes;
  return count;
}

bool ColoringSession::IsShapeDone(int shapeIndex) const {
  return shapeIndex < 0 || static_cast<size_t>(shapeIndex) >= scObjects.size() ||
         scObjects[static_cast<size_t>(shapeIndex)].done;
}

bool ColoringSession::IsComplete() const {
  // Records with colorID -1 do not hold up completion, and an empty table is complete.
  for (const ShapeColorObject& record : scObjects)
    if (!record.done && record.colorID != -1) return false;
  return true;
}

void ColoringSession::MarkFilled(int shapeIndex) {
  if (shapeIndex >= 0 && static_cast<size_t>(shapeIndex) < scObjects.size())
    scObjects[static_cast<size_t>(shapeIndex)].done = true;
}

void ColoringSession::RecountFilled() {
  allColoredShapes = 0;
  for (int c = 0; c < static_cast<int>(colorsList.size()); ++c) allColoredShapes += CountColor(c).currentFilled;
}

void ColoringSession::Clear() {
  colorsList.clear();
  scObjects.clear();
  shapes.clear();
  numbers.clear();
  currentColor = -1;
  shapeNameCount = 0;
}
