// Internal: SVG/CSS colour syntax -> Color.
#pragma once

#include <optional>
#include <string_view>

#include "engine/math/color.h"

namespace engine::vector::detail {

// #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba(), hsl(), hsla() (comma or space
// syntax, percentages), "transparent" and the 147 SVG colour names, any letter case.
// currentColor is resolved by the caller.
std::optional<Color> ParseSvgColor(std::string_view text);

}  // namespace engine::vector::detail
