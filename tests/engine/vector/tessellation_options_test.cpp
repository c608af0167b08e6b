// Curve flattening honours each limit, coarser options give fewer points, and limits
// are measured after the transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/vector/svg_parser.h"
#include "engine/vector/tessellator.h"

namespace {

using engine::Vector2;
using namespace engine::vector;

constexpr float kNoLimit = TessellationOptions::kNoLimit;
// The values are, in order, the limits on step length, on the distance between chord and curve,
// and on the turn between chords, then a fourth value for which EachLimitHolds expects no bound of
// its own. The three presets limit only the chord distance and also vary the fourth value.
const TessellationOptions kLow{kNoLimit, 0.6f, kNoLimit, 0.25f};
const TessellationOptions kNormal{kNoLimit, 0.2f, kNoLimit, 0.1f};
const TessellationOptions kHigh{kNoLimit, 0.05f, kNoLimit, 0.05f};

// With no cx or cy the circle is centred on the origin, which Outline needs in order to sort by
// angle.
Shape Circle(float radius) {
  ParseResult r = SvgParser::Parse("<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"" + std::to_string(radius) + "\"/></svg>");
  return r.scene->scene.root->children[0]->shapes[0];
}

// The outline points of a tessellated circle centred at the origin, by angle.
std::vector<Vector2> Outline(const Shape& shape, const TessellationOptions& options,
                             const engine::Matrix2D& m = engine::Matrix2D::Identity()) {
  std::vector<Geometry> g;
  Tessellator::TessellateShape(shape, m, options, g);
  std::vector<Vector2> v = g.at(0).vertices;
  std::sort(v.begin(), v.end(), [](Vector2 a, Vector2 b) { return std::atan2(a.y, a.x) < std::atan2(b.y, b.x); });
  return v;
}

TEST(TessellationOptions, CoarserOptionsGiveFewerVertices) {
  for (float radius : {2.0f, 20.0f, 200.0f}) {
    size_t low = Outline(Circle(radius), kLow).size(), normal = Outline(Circle(radius), kNormal).size(),
           high = Outline(Circle(radius), kHigh).size();
    EXPECT_LE(low, normal) << radius;
    EXPECT_LE(normal, high) << radius;
    // A small circle may end up with the same count at each setting, so a strict difference is
    // asked only from radius 20 on.
    if (radius >= 20) {
      EXPECT_LT(low, high) << radius;
    }
  }
}

TEST(TessellationOptions, EachLimitHolds) {
  const float r = 100;
  struct Case {
    TessellationOptions options;
    // What the outline is measured against. kNoLimit here skips that check for the case.
    float maxSagitta, maxStep, maxTurn;
  } cases[] = {
      {{kNoLimit, 0.05f, kNoLimit, 0.05f}, 0.05f, kNoLimit, kNoLimit},
      {{kNoLimit, 0.6f, kNoLimit, 0.25f}, 0.6f, kNoLimit, kNoLimit},
      {{5.0f, kNoLimit, kNoLimit, 0.1f}, kNoLimit, 5.0f, kNoLimit},
      {{kNoLimit, kNoLimit, 0.1f, 0.1f}, kNoLimit, kNoLimit, 0.1f},
      {{kNoLimit, kNoLimit, kNoLimit, 1.0f}, kNoLimit, kNoLimit, 1.5708f},  // the tessellator's own cap
  };
  for (const Case& c : cases) {
    auto v = Outline(Circle(r), c.options);
    ASSERT_GE(v.size(), 4u);
    for (size_t i = 0; i < v.size(); ++i) {
      // Indices wrap round, so the chord from the last point to the first is checked too.
      Vector2 a = v[i], b = v[(i + 1) % v.size()], next = v[(i + 2) % v.size()];
      float chord = (b - a).Magnitude();
      // The chord's midpoint is its closest point to the centre, so the radius minus that distance
      // is how far the chord cuts inside the circle.
      float sagitta = r - ((a + b) * 0.5f).Magnitude();
      // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
      // hence the clamp.
      float turn = std::acos(std::clamp(Vector2::Dot((b - a).Normalized(), (next - b).Normalized()), -1.0f, 1.0f));
      // The cubic circle itself is 0.027 off the true one.
      if (c.maxSagitta < kNoLimit) {
        EXPECT_LE(sagitta, c.maxSagitta * 1.05f + 0.03f);
      }
      if (c.maxStep < kNoLimit) {
        EXPECT_LE(chord, c.maxStep * 1.05f);
      }
      if (c.maxTurn < kNoLimit) {
        EXPECT_LE(turn, c.maxTurn * 1.05f);
      }
    }
  }
}

TEST(TessellationOptions, LimitsApplyAfterTheTransform) {
  size_t big = Outline(Circle(100), kHigh).size();
  // On screen this is the same circle as the one above. If the 0.05 limit were measured before
  // scaling, the unit circle would need far fewer points and the counts would differ widely.
  size_t scaled = Outline(Circle(1), kHigh, engine::Matrix2D::Scale({100, 100})).size();
  EXPECT_NEAR(double(scaled), double(big), double(big) * 0.1);
}

}  // namespace
