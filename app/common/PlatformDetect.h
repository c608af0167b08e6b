#pragma once

#include <string>

#include "app/common/DeviceType.h"
#include "engine/core/component.h"

// Detects whether the game runs on a phone or a tablet when its object is created,
// and keeps the answer in the static DeviceType that layouts read.
//
// The platform comes from the device settings (--device): "phone" and "tablet" stand
// for a mobile platform, where the model name and the screen's sides decide; on the
// desktop the kind set on the object (DeviceInfo) is taken as it is.
class PlatformDetect : public engine::Component {
 public:
  // The kind found; on the desktop the kind the scene set.
  ::DeviceType DeviceInfo = ::DeviceType::PHONE;

  // The kind the rest of the game reads.
  static inline ::DeviceType DeviceType = ::DeviceType::PHONE;

  static bool IsTabletDevice() { return DeviceType == ::DeviceType::TABLET; }
  // The tablet test of the current device (model and screen from the device settings).
  static bool IsTablet();
  // Whether the device reports itself as a phone or a tablet (else a desktop).
  static bool IsMobilePlatform();
  // The rule itself: "ipad" or "tablet" in the model (any case) is a tablet, "iphone"
  // is not, otherwise a longer-to-shorter side ratio below 1.75 is.
  static bool IsTablet(const std::string& model, int screenWidth, int screenHeight);
  // Runs the detection (what creating the object does).
  void Detect();

 protected:
  void Awake() override { Detect(); }
};
