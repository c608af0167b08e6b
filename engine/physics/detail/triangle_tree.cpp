/*
 * Builds and walks a bounding-volume hierarchy over a set of triangles. Build copies points,
 * triangles and nodes into one block whose size is worked out beforehand, then splits the
 * triangles at the median of their centers until the ranges fit a leaf. Cast walks the nodes with
 * a small stack and shortens its reach with each nearer contact, so later boxes and triangles are
 * cut off early. Until Build has been given at least one triangle, and again after Clear, Cast
 * finds nothing.
 */
#include "engine/physics/detail/triangle_tree.h"

#include <algorithm>
#include <cassert>

namespace engine::physics::detail {
namespace {
// Ranges of five or more are split, so each half has at least two triangles. No leaf is empty,
// which lets a count of 0 mark an inner node.
constexpr uint32_t kLeafSize = 4;

// The nodes of the tree Build makes over count triangles: ranges above a leaf's size
// split at their median, so the shape of the tree follows from the count alone.
size_t NodeCount(size_t count) {
  // The halves must be the same as in Build, because the node storage is sized from this number.
  // Ten triangles split into 5 and 5, each of these into 2 and 3: 1 + 3 + 3 = 7 nodes.
  if (count <= kLeafSize) return 1;
  return 1 + NodeCount(count / 2) + NodeCount(count - count / 2);
}
}

// The three pointers point into storage, so they are reset together with it.
void TriangleTree::Clear() {
  storage.reset();
  storageBytes = 0;
  points = nullptr;
  triangles = nullptr;
  nodes = nullptr;
  triangleCount = 0;
  nodeCount = 0;
  bounds = Aabb{};
}

void TriangleTree::Build(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices,
                         bool reverseWinding) {
  Clear();
  size_t count = indices.size() / 3;
  if (count == 0) return;
  std::vector<Triangle> unsorted;
  unsorted.reserve(count);
  std::vector<Vector3> centers;
  centers.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    Triangle t{indices[3 * i], indices[3 * i + 1], indices[3 * i + 2], static_cast<uint32_t>(i)};
    // Swapping two corners flips Cross(b - a, c - a) and so the front side; the source index is
    // unaffected.
    if (reverseWinding) std::swap(t.b, t.c);
    unsorted.push_back(t);
    centers.push_back((vertices[t.a] + vertices[t.b] + vertices[t.c]) * (1.0f / 3.0f));
  }
  size_t maxNodes = NodeCount(count);
  size_t pointBytes = vertices.size() * sizeof(Vector3);
  // Rounds the end of the points up to the alignment of Node: with an alignment of 8, 60 bytes
  // would become 64.
  size_t triangleOffset = (pointBytes + alignof(Node) - 1) / alignof(Node) * alignof(Node);
  size_t nodeOffset = triangleOffset + count * sizeof(Triangle);
  storageBytes = nodeOffset + maxNodes * sizeof(Node);
  storage.reset(new std::byte[storageBytes]);
  auto* pointOut = reinterpret_cast<Vector3*>(storage.get());
  std::copy(vertices.begin(), vertices.end(), pointOut);
  auto* triangleOut = reinterpret_cast<Triangle*>(storage.get() + triangleOffset);
  auto* nodeOut = reinterpret_cast<Node*>(storage.get() + nodeOffset);
  points = pointOut;
  triangles = triangleOut;
  nodes = nodeOut;
  triangleCount = static_cast<uint32_t>(count);
  nodeCount = 1;
  nodeOut[0] = Node{};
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
    // The first box encloses whole triangles and is what Cast tests; the second holds only their
    // centers and serves to pick the split axis.
    Aabb box, centerBox;
    for (uint32_t i = r.first; i < r.first + r.count; ++i) {
      const Triangle& t = unsorted[order[i]];
      box.Grow(vertices[t.a]);
      box.Grow(vertices[t.b]);
      box.Grow(vertices[t.c]);
      centerBox.Grow(centers[order[i]]);
    }
    nodeOut[r.node].box = box;
    if (r.count <= kLeafSize) {
      nodeOut[r.node].first = r.first;
      nodeOut[r.node].count = r.count;
      continue;
    }
    Vector3 extent = centerBox.max - centerBox.min;
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    auto key = [&](uint32_t i) { return axis == 0 ? centers[i].x : axis == 1 ? centers[i].y : centers[i].z; };
    uint32_t half = r.count / 2;
    // Only partitions around the median, which is cheaper than sorting. The split goes by count,
    // so it ends even when all centers coincide.
    std::nth_element(order.begin() + r.first, order.begin() + r.first + half, order.begin() + r.first + r.count,
                     [&](uint32_t x, uint32_t y) { return key(x) < key(y); });
    // Children are taken in pairs, so an inner node needs to store only the left index.
    uint32_t left = nodeCount;
    nodeCount += 2;
    assert(nodeCount <= maxNodes);
    nodeOut[left] = Node{};
    nodeOut[left + 1] = Node{};
    nodeOut[r.node].first = left;
    nodeOut[r.node].count = 0;
    work.push_back({left, r.first, half});
    work.push_back({left + 1, r.first + half, r.count - half});
  }
  // Leaves name positions in order, so the triangles must be stored in that sequence.
  for (size_t i = 0; i < count; ++i) triangleOut[i] = unsorted[order[i]];
  bounds = nodeOut[0].box;
}

bool TriangleTree::Cast(Vector3 origin, Vector3 direction, float radius, float maxDistance, bool oneSided,
                        TriangleContact& out, int& triangle) const {
  if (nodeCount == 0) return false;
  RaySegment ray(origin, direction, maxDistance);
  float best = maxDistance;
  bool found = false;
  uint32_t stack[64];
  int depth = 0;
  stack[depth++] = 0;
  while (depth > 0) {
    const Node& node = nodes[stack[--depth]];
    float enter = 0;
    // Growing the box by the radius lets the path of the sphere's center stand in for the whole
    // sphere.
    if (!RayHitsBox(ray, radius > 0 ? node.box.Expanded(radius) : node.box, best, enter)) continue;
    if (node.count == 0) {
      if (depth + 2 > 64) continue;  // deeper than any balanced tree of 2^60 triangles
      // The left child is pushed last and therefore visited first.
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
      // The first contact counts even at exactly maxDistance; after that only a strictly nearer
      // one replaces it.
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

size_t TriangleTree::MemoryBytes() const { return storageBytes; }

}  // namespace engine::physics::detail
