#pragma once

#include <vector>

#include "app/common/DeviceType.h"
#include "engine/math/vector2.h"

// The layout of a grid row for one device kind: every cell's size, each cell's anchored
// position, and the row's height.
struct ThumbnailConfig {
  DeviceType platform = DeviceType::PHONE;
  engine::Vector2 size;
  std::vector<engine::Vector2> positions;
  float heightRow = 0;
};
