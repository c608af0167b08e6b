/*
 * Walks a scene tree and appends triangles to one flat list, a node's own shapes before its
 * children's. Each shape is flattened into polylines once, in its own space, and both fill and
 * stroke start from them. The fill is transformed before it is triangulated; the stroke is
 * outlined first and transformed after, so a stretching transform stretches its width too. Curve
 * limits are given in output units, so they are divided by the transform's scale before
 * flattening.
 */
#include "engine/vector/tessellator.h"

#include <algorithm>
#include <cmath>

#include "engine/vector/detail/curve_flattener.h"
#include "engine/vector/detail/fill_triangulator.h"
#include "engine/vector/detail/stroke_tessellator.h"

namespace engine::vector {
namespace {

// The largest stretch a transform applies to any direction (its top singular value).
float MaxScale(const Matrix2D& m) {
  // a, b and c are the entries of the matrix's transpose times itself; its larger eigenvalue is
  // the square of the result. Scaling by 3 and 2 gives a = 9, c = 4, b = 0, so mean 6.5 plus 2.5
  // is 9, and the root is 3.
  float a = m.m00 * m.m00 + m.m10 * m.m10, c = m.m01 * m.m01 + m.m11 * m.m11, b = m.m00 * m.m01 + m.m10 * m.m11;
  float mean = 0.5f * (a + c), diff = 0.5f * (a - c);
  return std::sqrt(mean + std::sqrt(diff * diff + b * b));
}

// Turns an output distance into shape units: 0.5 at scale 2 becomes 0.25. "No limit" passes
// unchanged, since dividing it would give a finite limit or overflow.
float Scaled(float limit, float scale) { return limit >= 3e38f ? limit : limit / scale; }

void Transform(std::vector<Vector2>& points, const Matrix2D& m) {
  for (Vector2& p : points) p = m.MultiplyPoint(p);
}

Rect BoundsOf(const std::vector<Vector2>& points) {
  if (points.empty()) return {};
  Vector2 lo = points.front(), hi = points.front();
  for (Vector2 p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::MinMax(lo, hi);
}

void TessellateRecursive(const SceneNode& node, const Matrix2D& world, const TessellationOptions& options,
                         bool recurse, std::vector<Geometry>& out, int depth) {
  for (const Shape& shape : node.shapes) Tessellator::TessellateShape(shape, world, options, out);
  // Bounds the recursion: past this depth a node still gives its own shapes, but its children are
  // skipped.
  if (!recurse || depth > 512) return;
  for (const auto& child : node.children)
    if (child) TessellateRecursive(*child, world * child->transform, options, true, out, depth + 1);
}

// A gradient geometry: white vertices and uvs over its bounds (the atlas holds the colours).
void PaintWithGradient(Geometry& g, const Fill& gradient) {
  // Needs the vertices in their final place, as bounds and uvs come from them. With x from 10 to
  // 30, a vertex at 15 gets u = 0.25; a side of zero length gets 0.5 instead of a division by
  // zero.
  g.fill = gradient;
  g.color = Color::White();
  g.uvBounds = BoundsOf(g.vertices);
  g.uvs.reserve(g.vertices.size());
  Vector2 size = g.uvBounds.Size();
  for (Vector2 v : g.vertices)
    g.uvs.push_back({size.x > 0 ? (v.x - g.uvBounds.x) / size.x : 0.5f, size.y > 0 ? (v.y - g.uvBounds.y) / size.y : 0.5f});
}

}  // namespace

void Tessellator::TessellateShape(const Shape& shape, const Matrix2D& transform, const TessellationOptions& options,
                                  std::vector<Geometry>& out) {
  float scale = MaxScale(transform);
  // A transform that flattens everything to a point, or holds NaN or infinity, appends nothing;
  // the limits could not be divided by such a scale.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  detail::FlattenLimits limits{Scaled(options.stepDistance, scale), Scaled(options.maxCordDeviation, scale),
                               std::min(options.maxTanAngleDeviation, detail::kMaxTangentAngle),
                               options.samplingStepSize};
  if (!(limits.maxTanAngle > 0)) limits.maxTanAngle = detail::kMaxTangentAngle;
  std::vector<std::vector<Vector2>> polylines;
  polylines.reserve(shape.contours.size());
  for (const auto& contour : shape.contours) {
    // One polyline per contour, even an empty one, so that index i finds the matching closed flag
    // when stroking.
    polylines.emplace_back();
    detail::FlattenContour(contour, limits, polylines.back());
  }
  if (shape.fill.kind != FillKind::None) {
    // A copy, because the stroke below still needs the polylines in shape space.
    std::vector<std::vector<Vector2>> world = polylines;
    for (auto& p : world) Transform(p, transform);
    Geometry g;
    // Reused per thread: its scratch buffers are the costly part of small shapes.
    thread_local detail::FillTriangulator triangulator;
    triangulator.Triangulate(world, shape.fillRule, g.vertices, g.indices);
    if (!g.indices.empty()) {
      g.fill = shape.fill;
      g.worldTransform = transform;
      if (shape.fill.IsGradient()) PaintWithGradient(g, shape.fill);
      else g.color = shape.fill.color;
      out.push_back(std::move(g));
    }
  }
  if (shape.pathProps.stroke) {
    const Stroke& stroke = *shape.pathProps.stroke;
    Geometry g;
    // The chord limit in shape units; "no limit" is handed on as 0, not as a huge tolerance.
    float roundTolerance = options.maxCordDeviation < 3e38f ? options.maxCordDeviation / scale : 0.0f;
    for (size_t i = 0; i < polylines.size(); ++i)
      detail::TessellateStroke(polylines[i], shape.contours[i].closed, stroke, roundTolerance, g.vertices, g.indices);
    if (!g.indices.empty()) {
      Transform(g.vertices, transform);
      // A mirroring transform turns the triangles round; keep them counter-clockwise.
      if (transform.Determinant() < 0)
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3) std::swap(g.indices[i + 1], g.indices[i + 2]);
      g.worldTransform = transform;
      if (options.gradientStrokes && stroke.gradient.IsGradient()) {
        PaintWithGradient(g, stroke.gradient);
      } else {
        g.color = stroke.color;
        g.fill = Fill::Solid(stroke.color);
      }
      out.push_back(std::move(g));
    }
  }
}

std::vector<Geometry> Tessellator::TessellateNode(const SceneNode& node, const Matrix2D& transform,
                                                  const TessellationOptions& options, bool recurse) {
  std::vector<Geometry> out;
  TessellateRecursive(node, transform, options, recurse, out, 0);
  return out;
}

std::vector<Geometry> Tessellator::TessellateScene(const Scene& scene, const TessellationOptions& options) {
  if (!scene.root) return {};
  // TessellateNode leaves out the node's own transform, so the root's has to be passed in here.
  return TessellateNode(*scene.root, scene.root->transform, options, true);
}

}  // namespace engine::vector
