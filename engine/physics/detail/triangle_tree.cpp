#include "engine/physics/detail/triangle_tree.h"

#include <algorithm>

namespace engine::physics::detail {
namespace {
constexpr uint32_t kLeafSize = 4;
}

void TriangleTree::Clear() {
  points.clear();
  triangles.clear();
  nodes.clear();
  bounds = Aabb{};
}

void TriangleTree::Build(std::vector<Vector3> vertices, const std::vector<uint32_t>& indices, bool reverseWinding) {
  Clear();
  points = std::move(vertices);
  size_t count = indices.size() / 3;
  triangles.reserve(count);
  std::vector<Vector3> centers;
  centers.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    Triangle t{indices[3 * i], indices[3 * i + 1], indices[3 * i + 2], static_cast<uint32_t>(i)};
    if (reverseWinding) std::swap(t.b, t.c);
    triangles.push_back(t);
    centers.push_back((points[t.a] + points[t.b] + points[t.c]) * (1.0f / 3.0f));
  }
  if (triangles.empty()) return;
  nodes.reserve(2 * (count / kLeafSize + 1));
  nodes.emplace_back();
  // Build over an ordering of the triangles, then store them in leaf order.
  std::vector<uint32_t> order(count);
  for (uint32_t i = 0; i < count; ++i) order[i] = i;
  struct Range {
    uint32_t node, first, count;
  };
  std::vector<Range> work{{0, 0, static_cast<uint32_t>(count)}};
  while (!work.empty()) {
    Range r = work.back();
    work.pop_back();
    Aabb box, centerBox;
    for (uint32_t i = r.first; i < r.first + r.count; ++i) {
      const Triangle& t = triangles[order[i]];
      box.Grow(points[t.a]);
      box.Grow(points[t.b]);
      box.Grow(points[t.c]);
      centerBox.Grow(centers[order[i]]);
    }
    nodes[r.node].box = box;
    if (r.count <= kLeafSize) {
      nodes[r.node].first = r.first;
      nodes[r.node].count = r.count;
      continue;
    }
    Vector3 extent = centerBox.max - centerBox.min;
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    auto key = [&](uint32_t i) { return axis == 0 ? centers[i].x : axis == 1 ? centers[i].y : centers[i].z; };
    uint32_t half = r.count / 2;
    std::nth_element(order.begin() + r.first, order.begin() + r.first + half, order.begin() + r.first + r.count,
                     [&](uint32_t x, uint32_t y) { return key(x) < key(y); });
    uint32_t left = static_cast<uint32_t>(nodes.size());
    nodes.emplace_back();
    nodes.emplace_back();
    nodes[r.node].first = left;
    nodes[r.node].count = 0;
    work.push_back({left, r.first, half});
    work.push_back({left + 1, r.first + half, r.count - half});
  }
  std::vector<Triangle> sorted;
  sorted.reserve(count);
  for (uint32_t i : order) sorted.push_back(triangles[i]);
  triangles.swap(sorted);
  bounds = nodes[0].box;
}

bool TriangleTree::Cast(Vector3 origin, Vector3 direction, float radius, float maxDistance, bool oneSided,
                        TriangleContact& out, int& triangle) const {
  if (nodes.empty()) return false;
  RaySegment ray(origin, direction, maxDistance);
  float best = maxDistance;
  bool found = false;
  uint32_t stack[64];
  int depth = 0;
  stack[depth++] = 0;
  while (depth > 0) {
    const Node& node = nodes[stack[--depth]];
    float enter = 0;
    if (!RayHitsBox(ray, radius > 0 ? node.box.Expanded(radius) : node.box, best, enter)) continue;
    if (node.count == 0) {
      if (depth + 2 > 64) continue;  // deeper than any balanced tree of 2^60 triangles
      stack[depth++] = node.first + 1;
      stack[depth++] = node.first;
      continue;
    }
    for (uint32_t i = node.first; i < node.first + node.count; ++i) {
      const Triangle& t = triangles[i];
      TriangleContact contact;
      bool hit = radius > 0 ? SphereSweepTriangle(origin, direction, radius, points[t.a], points[t.b], points[t.c],
                                                  best, oneSided, contact)
                            : RayTriangle(origin, direction, points[t.a], points[t.b], points[t.c], best, oneSided,
                                          contact);
      if (hit && (!found || contact.distance < best)) {
        best = contact.distance;
        out = contact;
        triangle = static_cast<int>(t.source);
        found = true;
      }
    }
  }
  return found;
}

size_t TriangleTree::MemoryBytes() const {
  return points.capacity() * sizeof(Vector3) + triangles.capacity() * sizeof(Triangle) +
         nodes.capacity() * sizeof(Node);
}

}  // namespace engine::physics::detail
