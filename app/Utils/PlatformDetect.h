#pragma once

#include "engine/device/device.h"

// The device kind the interface lays itself out for.
enum class DeviceType { Phone = 0, Tablet = 1 };

class PlatformDetect {
 public:
  // Tablet when the device says so; everything else lays out as a phone.
  static DeviceType GetDeviceType() { return engine::Device::Kind() == "Tablet" ? DeviceType::Tablet : DeviceType::Phone; }
  static bool IsTabletDevice() { return GetDeviceType() == DeviceType::Tablet; }
};
