// The interface scale the desktop asks for: GDK_SCALE (whole factor) times
// GDK_DPI_SCALE, else the X resource Xft.dpi over 96 (read with `xrdb -query`), else 1.
#pragma once

#include <optional>
#include <string>

namespace engine {

class DesktopScale {
 public:
  // The desktop's scale (1 when it asks for none); reads the environment and, with a
  // display, the X resources.
  static float Detect();
  // The scale from the environment's values (null when unset); none when they ask nothing.
  static std::optional<float> FromEnvironment(const char* gdkScale, const char* gdkDpiScale);
  // Xft.dpi / 96 from `xrdb -query` output; none when the resource is absent or bad.
  static std::optional<float> FromXResources(const std::string& resources);
};

}  // namespace engine
