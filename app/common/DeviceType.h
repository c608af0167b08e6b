#pragma once

// The device kind that layouts read (PlatformDetect).
enum class DeviceType { WINDOW = 0, MACOS = 1, PHONE = 2, TABLET = 3 };

// "WINDOW", "MACOS", "PHONE" or "TABLET".
inline const char* DeviceTypeName(DeviceType type) {
  switch (type) {
    case DeviceType::WINDOW: return "WINDOW";
    case DeviceType::MACOS: return "MACOS";
    case DeviceType::PHONE: return "PHONE";
    case DeviceType::TABLET: return "TABLET";
  }
  return "PHONE";
}
