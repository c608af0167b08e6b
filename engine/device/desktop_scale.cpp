/*
 * Works out the interface scale from the first source that gives a usable number: the GDK
 * variables, then the Xft.dpi resource, then 1. The two parsing methods take plain text and touch
 * no system state; Detect gathers their input.
 */
#include "engine/device/desktop_scale.h"

#include <cstdlib>
#include <sstream>

#include "engine/device/process_launcher.h"

namespace engine {
namespace {

// A positive number no larger than limit, or none.
std::optional<float> Positive(const char* text, float limit) {
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  float value = std::strtof(text, &end);
  // Written as !(value > 0) so that NaN is refused too. Text after the number is ignored: "1.5x"
  // reads as 1.5.
  if (end == text || !(value > 0.0f) || value > limit) return std::nullopt;
  return value;
}

}  // namespace

std::optional<float> DesktopScale::FromEnvironment(const char* gdkScale, const char* gdkDpiScale) {
  std::optional<float> whole = Positive(gdkScale, 8.0f), fraction = Positive(gdkDpiScale, 8.0f);
  if (!whole && !fraction) return std::nullopt;
  // A missing factor counts as 1: "2" with "0.5" gives 1, "2" alone gives 2.
  return whole.value_or(1.0f) * fraction.value_or(1.0f);
}

std::optional<float> DesktopScale::FromXResources(const std::string& resources) {
  std::istringstream lines(resources);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Xft.dpi:", 0) != 0) continue;
    // Skips the 8 characters of "Xft.dpi:"; strtof passes over the blank that follows. A value of
    // 144 gives 1.5, and the accepted range 24 to 960 gives 0.25 to 10.
    std::optional<float> dpi = Positive(line.c_str() + 8, 960.0f);
    if (dpi && *dpi >= 24.0f) return *dpi / 96.0f;
    return std::nullopt;
  }
  return std::nullopt;
}

float DesktopScale::Detect() {
  if (std::optional<float> env = FromEnvironment(std::getenv("GDK_SCALE"), std::getenv("GDK_DPI_SCALE"))) return *env;
  const char* display = std::getenv("DISPLAY");
  std::string resources;
  if (display && *display && !DesktopProcessLauncher::FindOnPath("xrdb").empty() &&
      DesktopProcessLauncher::Capture({"xrdb", "-query"}, resources))
    if (std::optional<float> x = FromXResources(resources)) return *x;
  return 1.0f;
}

}  // namespace engine
