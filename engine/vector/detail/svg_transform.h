// Internal: the SVG transform attribute -> Matrix2D.
#pragma once

#include <optional>
#include <string_view>

#include "engine/math/matrix2d.h"

namespace engine::vector::detail {

// matrix(), translate(), scale(), rotate(a [cx cy]), skewX(), skewY(), in sequence.
// Nothing when the text is malformed (SVG then ignores the whole attribute).
std::optional<Matrix2D> ParseTransform(std::string_view text);

}  // namespace engine::vector::detail
