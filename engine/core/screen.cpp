/*
 * Answers size queries from a positive SetSize override, else from the settings, which are read on
 * each call.
 */
#include "engine/core/screen.h"

#include "engine/core/settings.h"

namespace engine {
namespace {

int overrideWidth = 0;
int overrideHeight = 0;

// The range is checked before narrowing to int: a "screen.width" of 0 or 20000 gives the fallback
// 1080.
int ReadSize(const char* key, int fallback) {
  long long value = Settings::GetInt(key, fallback);
  return value >= 1 && value <= 16384 ? static_cast<int>(value) : fallback;
}

}  // namespace

int Screen::Width() { return overrideWidth > 0 ? overrideWidth : ReadSize("screen.width", 1080); }
int Screen::Height() { return overrideHeight > 0 ? overrideHeight : ReadSize("screen.height", 1920); }

float Screen::Dpi() {
  double dpi = Settings::GetFloat("screen.dpi", 96.0);
  return dpi > 0 ? static_cast<float>(dpi) : 96.0f;
}

// Each side counts on its own: SetSize(800, 0) fixes the width and leaves the height to the
// settings.
void Screen::SetSize(int width, int height) {
  overrideWidth = width;
  overrideHeight = height;
}

void Screen::Reset() { SetSize(0, 0); }

}  // namespace engine
