// Phone or tablet: the model's words first, then the screen's sides.
#include <gtest/gtest.h>

#include "app/scene-flow/GlobalSceneManager.h"
#include "app/common/PlatformDetect.h"
#include "engine/core/game_object.h"
#include "engine/core/settings.h"
#include "engine/testing/engine_harness.h"

namespace sceneflow {
namespace {

TEST(PlatformDetectRule, ModelWordsThenScreenRatio) {
  struct Case {
    const char* model;
    int width, height;
    bool tablet;
  } cases[] = {
      {"Samsung Galaxy TABLET S7", 1080, 1920, true},  // the word wins over a phone screen
      {"iPad Pro", 1080, 2400, true},
      {"iPhone 12", 1000, 1000, false},                // never a tablet, even square
      {"Pixel 7", 1080, 1920, false},                  // 1.78
      {"Pixel 7", 1920, 1080, false},                  // landscape: longer over shorter
      {"Lenovo M10", 1536, 2048, true},                // 1.33
      {"Generic", 1000, 1000, true},                   // square
      {"Generic", 1000, 1749, true},                   // just below 1.75
      {"Generic", 1000, 1750, false},                  // 1.75 is a phone
      {"Generic", 0, 0, false},                        // no screen known
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlatformDetect::IsTablet(c.model, c.width, c.height), c.tablet)
        << c.model << " " << c.width << "x" << c.height;
}

TEST(PlatformDetectRule, DetectionReadsTheDeviceSettingsAndSetsItemsPerRow) {
  struct Case {
    const char* kind;
    const char* model;
    const char* width;
    const char* height;
    DeviceType expected;
    int perRow;
  } cases[] = {
      {"tablet", "Tab", "1080", "1920", DeviceType::PHONE, 2},       // "tab" is not "tablet": ratio 1.78
      {"phone", "Tablet X", "1080", "1920", DeviceType::TABLET, 3},
      {"tablet", "Generic", "1536", "2048", DeviceType::TABLET, 3},
      {"phone", "Generic", "1080", "1920", DeviceType::PHONE, 2},
      {"desktop", "Generic", "1536", "2048", DeviceType::PHONE, 2},  // the desktop keeps the set kind
  };
  for (const Case& c : cases) {
    engine::Settings::Clear();
    engine::Settings::Set("device.kind", c.kind);
    engine::Settings::Set("device.model", c.model);
    engine::Settings::Set("screen.width", c.width);
    engine::Settings::Set("screen.height", c.height);
    engine::EngineHarness harness;
    engine::GameObject::Create("PlatformDetect")->AddComponent<PlatformDetect>();
    SCOPED_TRACE(std::string(c.kind) + " " + c.model);
    EXPECT_EQ(PlatformDetect::DeviceType, c.expected);
    EXPECT_EQ(PlatformDetect::IsTabletDevice(), c.expected == DeviceType::TABLET);
    EXPECT_EQ(GlobalSceneManager::GetItemCountPerRow(nullptr), c.perRow);
  }
  engine::Settings::Clear();
  PlatformDetect::DeviceType = DeviceType::PHONE;
}

}  // namespace
}  // namespace sceneflow
