/*
 * Keeps the player's accessibility choices in PlayerPrefs and turns the interface scale into the
 * factor given to the canvas. Setters store the value before they raise OnChanged, so listeners
 * read the new one. The scale comes from the player's percent, else the ui.scale setting, else the
 * desktop or 1.
 */
#include "app/persistence/AccessibilityPrefs.h"

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/device/desktop_scale.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas.h"

namespace {

// The desktop's scale, asked once per run (it runs a program).
float DesktopScaleOnce() {
  static std::optional<float> detected;
  if (!detected) detected = engine::DesktopScale::Detect();
  return *detected;
}

}  // namespace

bool AccessibilityPrefs::ColourAid() { return engine::PlayerPrefs::GetInt(kColourAid, 0) == 1; }

void AccessibilityPrefs::SetColourAid(bool on) {
  engine::PlayerPrefs::SetInt(kColourAid, on ? 1 : 0);
  OnChanged.Raise();
}

bool AccessibilityPrefs::LargerNumbers() { return engine::PlayerPrefs::GetInt(kLargerNumbers, 0) == 1; }

void AccessibilityPrefs::SetLargerNumbers(bool on) {
  engine::PlayerPrefs::SetInt(kLargerNumbers, on ? 1 : 0);
  OnChanged.Raise();
}

int AccessibilityPrefs::InterfaceScalePercent() {
  int percent = engine::PlayerPrefs::GetInt(kInterfaceScale, 0);
  // A stored percent outside 50 to 300 counts as 0, no choice, and InterfaceScale goes on to its
  // next source.
  return percent >= 50 && percent <= 300 ? percent : 0;
}

int AccessibilityPrefs::NextInterfaceScale() {
  // A current percent that is not among the steps leads to the first step; the last step wraps
  // round to it.
  int current = InterfaceScalePercent(), next = kScaleSteps[0];
  constexpr int count = static_cast<int>(std::size(kScaleSteps));
  for (int i = 0; i < count; ++i)
    if (kScaleSteps[i] == current) next = kScaleSteps[(i + 1) % count];
  engine::PlayerPrefs::SetInt(kInterfaceScale, next);
  ApplyInterfaceScale();
  OnChanged.Raise();
  return next;
}

float AccessibilityPrefs::InterfaceScale(bool useDesktop) {
  if (int percent = InterfaceScalePercent(); percent > 0) return static_cast<float>(percent) / 100.0f;
  double setting = engine::Settings::GetFloat("ui.scale", 0.0);
  // NaN, infinity, zero and negative settings are passed over.
  if (std::isfinite(setting) && setting > 0) return static_cast<float>(setting);
  return useDesktop ? DesktopScaleOnce() : 1.0f;
}

void AccessibilityPrefs::ApplyInterfaceScale() {
  float scale = InterfaceScale(desktopAllowed);
  // Only the log line depends on a change; the scale is set either way.
  if (scale != engine::ui::Canvas::InterfaceScale())
    engine::Log::Info("[Settings] Interface scale " + std::to_string(static_cast<int>(std::lround(scale * 100))) + "%");
  engine::ui::Canvas::SetInterfaceScale(scale);
}
