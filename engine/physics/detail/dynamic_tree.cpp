/*
 * Keeps boxes in a binary tree stored in one vector, with nodes linked by index. Leaves carry the
 * callers' boxes, and each internal node has two children and a box around both. Insert, Remove
 * and Update work through InsertLeaf and RemoveLeaf, after which Refit walks from the place of
 * change up to the root, rotating and recomputing boxes and heights. Freed nodes form a list
 * threaded through their parent field.
 */
#include "engine/physics/detail/dynamic_tree.h"

#include <algorithm>
#include <cmath>

namespace engine::physics::detail {

int DynamicTree::Allocate() {
  if (freeList != kNull) {
    int index = freeList;
    freeList = nodes[index].parent;
    nodes[index] = Node{};
    return index;
  }
  nodes.emplace_back();
  return static_cast<int>(nodes.size()) - 1;
}

void DynamicTree::Free(int index) {
  nodes[index] = Node{};
  nodes[index].parent = freeList;
  // No live node has height -1, so IsLeaf rejects a removed proxy until its slot is reused.
  nodes[index].height = -1;
  freeList = index;
}

int DynamicTree::Insert(const Aabb& box, uint32_t user) {
  int leaf = Allocate();
  nodes[leaf].box = box;
  nodes[leaf].user = user;
  InsertLeaf(leaf);
  ++leafCount;
  return leaf;
}

void DynamicTree::Remove(int proxy) {
  NUMBRUSH_ASSERT(IsLeaf(proxy), "bad dynamic tree proxy");
  RemoveLeaf(proxy);
  Free(proxy);
  --leafCount;
}

void DynamicTree::Update(int proxy, const Aabb& box) {
  NUMBRUSH_ASSERT(IsLeaf(proxy), "bad dynamic tree proxy");
  // The leaf's own node stays allocated, so the proxy id survives the move; the parent freed here
  // is the node InsertLeaf takes back.
  RemoveLeaf(proxy);
  nodes[proxy].box = box;
  InsertLeaf(proxy);
}

void DynamicTree::ReplaceChild(int parent, int oldChild, int newChild) {
  if (parent == kNull) {
    root = newChild;
    return;
  }
  if (nodes[parent].left == oldChild) nodes[parent].left = newChild;
  else nodes[parent].right = newChild;
}

void DynamicTree::InsertLeaf(int leaf) {
  if (root == kNull) {
    root = leaf;
    nodes[leaf].parent = kNull;
    return;
  }
  // Descend towards the sibling that grows the total box area least.
  const Aabb box = nodes[leaf].box;
  int index = root;
  while (nodes[index].left != kNull) {
    const Node& node = nodes[index];
    float area = node.box.HalfArea();
    float combined = Aabb::Union(node.box, box).HalfArea();
    float here = 2.0f * combined;  // cost of pairing with this node
    float inherited = 2.0f * (combined - area);
    auto descendCost = [&](int child) {
      const Node& c = nodes[child];
      float grown = Aabb::Union(c.box, box).HalfArea();
      // Stopping at a leaf child needs a new parent as big as the union, while an internal child
      // only grows. With area 10 and combined 12, here is 24 and inherited 4; a leaf child with a
      // union of 7 costs 11, an internal one growing from 6 to 9 costs 7, so the descent takes the
      // internal one.
      return (c.left == kNull ? grown : grown - c.box.HalfArea()) + inherited;
    };
    float costLeft = descendCost(node.left);
    float costRight = descendCost(node.right);
    if (here < costLeft && here < costRight) break;
    index = costLeft < costRight ? node.left : node.right;
  }
  int sibling = index;
  int oldParent = nodes[sibling].parent;
  // Allocate can grow the vector and move the nodes, so only indices and the copied box are
  // carried across it.
  int parent = Allocate();
  nodes[parent].parent = oldParent;
  nodes[parent].box = Aabb::Union(box, nodes[sibling].box);
  nodes[parent].height = nodes[sibling].height + 1;
  nodes[parent].left = sibling;
  nodes[parent].right = leaf;
  ReplaceChild(oldParent, sibling, parent);
  nodes[sibling].parent = parent;
  nodes[leaf].parent = parent;
  Refit(parent);
}

void DynamicTree::RemoveLeaf(int leaf) {
  if (leaf == root) {
    root = kNull;
    return;
  }
  int parent = nodes[leaf].parent;
  int grand = nodes[parent].parent;
  int sibling = nodes[parent].left == leaf ? nodes[parent].right : nodes[parent].left;
  // The parent would be left with one child, so the sibling takes its place and the parent is
  // freed.
  ReplaceChild(grand, parent, sibling);
  nodes[sibling].parent = grand;
  Free(parent);
  nodes[leaf].parent = kNull;
  if (grand != kNull) Refit(grand);
}

void DynamicTree::Refit(int index) {
  while (index != kNull) {
    // Balance may put another node here, so the walk goes on from the index it returns.
    index = Balance(index);
    Node& node = nodes[index];
    node.box = Aabb::Union(nodes[node.left].box, nodes[node.right].box);
    node.height = 1 + std::max(nodes[node.left].height, nodes[node.right].height);
    index = node.parent;
  }
}

// One rotation when the heights of a's subtrees differ by more than one; returns the
// node that now stands where a stood.
int DynamicTree::Balance(int a) {
  Node& nodeA = nodes[a];
  if (nodeA.left == kNull || nodeA.height < 2) return a;
  int b = nodeA.left, c = nodeA.right;
  int difference = nodes[c].height - nodes[b].height;
  if (difference > 1) {  // lift c
    // c takes a's place and a becomes its left child, so c's children are saved before that link
    // is overwritten.
    int f = nodes[c].left, g = nodes[c].right;
    nodes[c].left = a;
    nodes[c].parent = nodeA.parent;
    ReplaceChild(nodeA.parent, a, c);
    nodeA.parent = c;
    // The taller child stays under c and the other moves to a. With b at height 0, f at 1 and g at
    // 0, a ends at 1 and c at 2, where the subtree was 3 high.
    int keep = nodes[f].height > nodes[g].height ? f : g;
    int move = keep == f ? g : f;
    nodes[c].right = keep;
    nodeA.right = move;
    nodes[move].parent = a;
    // a comes first because c's box and height are built from it, and Refit goes on upwards from c
    // without visiting a again.
    nodeA.box = Aabb::Union(nodes[b].box, nodes[move].box);
    nodeA.height = 1 + std::max(nodes[b].height, nodes[move].height);
    nodes[c].box = Aabb::Union(nodeA.box, nodes[keep].box);
    nodes[c].height = 1 + std::max(nodeA.height, nodes[keep].height);
    return c;
  }
  if (difference < -1) {  // lift b
    int d = nodes[b].left, e = nodes[b].right;
    nodes[b].left = a;
    nodes[b].parent = nodeA.parent;
    ReplaceChild(nodeA.parent, a, b);
    nodeA.parent = b;
    // The same choice mirrored: b keeps its taller child, and the other fills the left slot that b
    // held under a.
    int keep = nodes[d].height > nodes[e].height ? d : e;
    int move = keep == d ? e : d;
    nodes[b].right = keep;
    nodeA.left = move;
    nodes[move].parent = a;
    nodeA.box = Aabb::Union(nodes[c].box, nodes[move].box);
    nodeA.height = 1 + std::max(nodes[c].height, nodes[move].height);
    nodes[b].box = Aabb::Union(nodeA.box, nodes[keep].box);
    nodes[b].height = 1 + std::max(nodeA.height, nodes[keep].height);
    return b;
  }
  return a;
}

bool DynamicTree::ValidateNode(int index) const {
  const Node& node = nodes[index];
  if (node.left == kNull) return node.right == kNull && node.height == 0;
  if (nodes[node.left].parent != index || nodes[node.right].parent != index) return false;
  if (node.height != 1 + std::max(nodes[node.left].height, nodes[node.right].height)) return false;
  if (std::abs(nodes[node.left].height - nodes[node.right].height) > 1) return false;
  // Containment is all that is asked: a box larger than the union of its children passes too.
  if (!node.box.Contains(nodes[node.left].box) || !node.box.Contains(nodes[node.right].box)) return false;
  return ValidateNode(node.left) && ValidateNode(node.right);
}

bool DynamicTree::Validate() const {
  if (root == kNull) return leafCount == 0;
  return nodes[root].parent == kNull && ValidateNode(root);
}

}  // namespace engine::physics::detail
