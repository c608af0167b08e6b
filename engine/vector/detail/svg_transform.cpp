/*
 * Reads a list of transform functions and multiplies them from left to right into one matrix, so
 * the function written last acts on a point first. The parse is all or nothing: an unknown name, a
 * wrong argument count or leftover text gives no result, while empty text gives the initial
 * matrix.
 */
#include "engine/vector/detail/svg_transform.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/vector/detail/svg_numbers.h"

namespace engine::vector::detail {

std::optional<Matrix2D> ParseTransform(std::string_view text) {
  Matrix2D result;
  size_t i = 0;
  while (true) {
    while (i < text.size() && (IsSpace(text[i]) || text[i] == ',')) ++i;
    if (i >= text.size()) break;
    size_t nameStart = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    std::string_view name = text.substr(nameStart, i - nameStart);
    while (i < text.size() && IsSpace(text[i])) ++i;
    // Spaces may stand before the parenthesis; an empty name means that something other than a
    // letter came where a function should start.
    if (name.empty() || i >= text.size() || text[i] != '(') return std::nullopt;
    size_t close = text.find(')', i);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view argText = text.substr(i + 1, close - i - 1);
    i = close + 1;
    NumberScanner scanner(argText);
    std::vector<float> a;
    while (auto v = scanner.Next()) a.push_back(*v);
    if (!scanner.AtEnd()) return std::nullopt;
    Matrix2D m;
    size_t n = a.size();
    if (name == "matrix" && n == 6) {
      m = {a[0], a[1], a[2], a[3], a[4], a[5]};
    } else if (name == "translate" && (n == 1 || n == 2)) {
      m = Matrix2D::Translate({a[0], n == 2 ? a[1] : 0.0f});
    } else if (name == "scale" && (n == 1 || n == 2)) {
      // A single argument scales both axes, whereas translate with one argument moves only along
      // x.
      m = Matrix2D::Scale({a[0], n == 2 ? a[1] : a[0]});
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      m = Matrix2D::RotateRadians(a[0] * Mathf::Deg2Rad);
      // Moves the pivot to the origin, rotates and moves back, so the point (a[1], a[2]) stays
      // where it is.
      if (n == 3) m = Matrix2D::Translate({a[1], a[2]}) * m * Matrix2D::Translate({-a[1], -a[2]});
    } else if (name == "skewX" && n == 1) {
      m = {1, 0, std::tan(a[0] * Mathf::Deg2Rad), 1, 0, 0};
    } else if (name == "skewY" && n == 1) {
      m = {1, std::tan(a[0] * Mathf::Deg2Rad), 0, 1, 0, 0};
    } else {
      return std::nullopt;
    }
    result = result * m;
  }
  // Finite arguments can still overflow in the product: two scale(1e30) in a row exceed the float
  // range.
  for (float v : {result.m00, result.m10, result.m01, result.m11, result.m02, result.m12})
    if (!std::isfinite(v)) return std::nullopt;
  return result;
}

}  // namespace engine::vector::detail
