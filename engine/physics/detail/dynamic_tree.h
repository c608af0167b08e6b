// Internal to engine/physics: the broad phase, a bounding-volume hierarchy over the
// world boxes of all colliders. Leaves are inserted and removed one at a time (a
// collider registering while thousands of others already exist costs O(log n)), and
// the tree keeps itself balanced by rotations, so queries stay logarithmic whatever
// the order of insertion.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/assert.h"
#include "engine/physics/detail/geometry.h"

namespace engine::physics::detail {

class DynamicTree {
 public:
  static constexpr int kNull = -1;

  // Adds a leaf; returns its proxy id (stable until Remove).
  int Insert(const Aabb& box, uint32_t user);
  void Remove(int proxy);
  void Update(int proxy, const Aabb& box);
  uint32_t User(int proxy) const { return Leaf(proxy).user; }
  const Aabb& Box(int proxy) const { return Leaf(proxy).box; }
  size_t LeafCount() const { return leafCount; }
  // Height of the tree (0 for one leaf, -1 when empty): the balance tests read it.
  int Height() const { return root == kNull ? -1 : nodes[root].height; }
  // Checks parent links, boxes and heights; for tests.
  bool Validate() const;

  // Visits the leaves whose box, grown by radius, the ray meets within the current
  // limit. visit(user) returns the new limit (smaller for nearest-hit queries).
  template <typename Visit>
  void QueryRay(const RaySegment& ray, float radius, Visit&& visit) const {
    if (root == kNull) return;
    float limit = ray.maxDistance;
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
      int index = stack.back();
      stack.pop_back();
      const Node& node = nodes[index];
      float enter = 0;
      if (!RayHitsBox(ray, radius > 0 ? node.box.Expanded(radius) : node.box, limit, enter)) continue;
      if (node.left == kNull) {
        limit = visit(node.user);
      } else {
        stack.push_back(node.right);
        stack.push_back(node.left);
      }
    }
  }

 private:
  struct Node {
    Aabb box;
    int parent = kNull;  // the next free node while on the free list
    int left = kNull;
    int right = kNull;
    int height = 0;
    uint32_t user = 0;
  };

  // The node of a live leaf; any other id is a programmer error.
  const Node& Leaf(int proxy) const {
    NUMBRUSH_ASSERT(IsLeaf(proxy), "bad dynamic tree proxy");
    return nodes[static_cast<size_t>(proxy)];
  }
  bool IsLeaf(int proxy) const {
    return proxy >= 0 && static_cast<size_t>(proxy) < nodes.size() && nodes[static_cast<size_t>(proxy)].height == 0 &&
           nodes[static_cast<size_t>(proxy)].left == kNull;
  }
  int Allocate();
  void Free(int index);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  void Refit(int index);
  int Balance(int index);
  void ReplaceChild(int parent, int oldChild, int newChild);
  bool ValidateNode(int index) const;

  std::vector<Node> nodes;
  int root = kNull;
  int freeList = kNull;
  size_t leafCount = 0;
  mutable std::vector<int> stack;
};

}  // namespace engine::physics::detail
