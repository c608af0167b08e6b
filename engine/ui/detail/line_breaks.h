// Where a line may break in a paragraph, by ICU's line break iterator (UAX #14 with the
// dictionaries for Thai, Lao, Khmer and Burmese; every CJK ideograph is a break).
#pragma once

#include <string_view>
#include <vector>

namespace engine::ui::detail {

// Code point positions where a new line may start, ascending, each in 1..size
// (size itself always included).
std::vector<size_t> LineBreakOpportunities(std::u32string_view paragraph);

}  // namespace engine::ui::detail
