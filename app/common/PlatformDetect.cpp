/*
 * Compares the device kind and model name in lower case, so that matching ignores case. Detect
 * changes DeviceInfo only on a mobile platform, then copies it to the static DeviceType, so the
 * object that ran it last decides what layouts read.
 */
#include "app/common/PlatformDetect.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/device/device.h"

namespace {

std::string Lower(std::string text) {
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

bool PlatformDetect::IsMobilePlatform() {
  std::string kind = Lower(engine::Device::Kind());
  return kind == "phone" || kind == "tablet";
}

bool PlatformDetect::IsTablet() {
  return IsTablet(engine::Device::Model(), engine::Device::ScreenWidth(), engine::Device::ScreenHeight());
}

bool PlatformDetect::IsTablet(const std::string& model, int screenWidth, int screenHeight) {
  std::string name = Lower(model);
  engine::Log::Info("[PlatformDetect] Device model: " + name);
  if (name.find("ipad") != std::string::npos || name.find("tablet") != std::string::npos) return true;
  if (name.find("iphone") != std::string::npos) return false;
  int longer = std::max(screenWidth, screenHeight), shorter = std::min(screenWidth, screenHeight);
  if (shorter <= 0) return false;  // no screen size known: the phone layout
  // 1920 x 1080 gives about 1.78, a phone; 2048 x 1536 gives about 1.33, a tablet.
  return static_cast<float>(longer) / static_cast<float>(shorter) < 1.75f;
}

void PlatformDetect::Detect() {
  if (IsMobilePlatform()) DeviceInfo = IsTablet() ? ::DeviceType::TABLET : ::DeviceType::PHONE;
  DeviceType = DeviceInfo;
}
