/*
 * Smooths a label map, splits it into connected regions and joins small ones into their
 * neighbours. The flood fill gives every pixel a region id that never changes afterwards; joins
 * are only recorded in parent, and the last loop turns ids back into colours. Throughout the
 * joins, borders are kept symmetric: two living neighbours hold the same length for each other.
 */
#include "app/import/RegionCleaner.h"

#include <algorithm>
#include <queue>
#include <unordered_map>

namespace {

void MajorityFilter(std::vector<uint16_t>& labels, int width, int height) {
  // Votes are read from labels and written to a copy, so a changed pixel does not sway the next
  // window. The outermost rows and columns stay as they are.
  std::vector<uint16_t> out = labels;
  for (int y = 1; y + 1 < height; ++y) {
    for (int x = 1; x + 1 < width; ++x) {
      uint16_t seen[9];
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) seen[n++] = labels[static_cast<size_t>(y + dy) * width + (x + dx)];
      uint16_t best = labels[static_cast<size_t>(y) * width + x];
      int bestCount = 0;
      for (int i = 0; i < 9; ++i) {
        int c = static_cast<int>(std::count(seen, seen + 9, seen[i]));
        if (c > bestCount) bestCount = c, best = seen[i];
      }
      // Five of nine is a true majority, so two labels can't tie: a 4-4-1 window leaves its pixel
      // alone.
      if (bestCount >= 5) out[static_cast<size_t>(y) * width + x] = best;
    }
  }
  labels.swap(out);
}

// Lengths count pixel sides, so a lone pixel away from the edge has area 1 and perimeter 4.
struct Region {
  uint16_t color = 0;
  double area = 0;
  double edge = 0;  // border along the picture's edge
  std::unordered_map<int, int> borders;  // neighbour -> shared border length
  bool alive = true;
  double Perimeter() const {
    double p = edge;
    for (const auto& [n, length] : borders) p += length;
    return p;
  }
};

}  // namespace

RegionCleaner::Result RegionCleaner::Clean(std::vector<uint16_t> labels, int width, int height,
                                           const Options& options, const std::atomic<bool>* cancel) {
  Result result;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (count == 0 || labels.size() != count) return result;
  MajorityFilter(labels, width, height);

  // Connected pieces.
  std::vector<int> piece(count, -1);
  std::vector<Region> regions;
  std::vector<size_t> stack;
  for (size_t start = 0; start < count; ++start) {
    if (piece[start] >= 0) continue;
    int id = static_cast<int>(regions.size());
    regions.push_back({});
    regions.back().color = labels[start];
    piece[start] = id;
    stack.push_back(start);
    // An explicit stack, as recursion could go as deep as the region is large. Pixels are marked
    // when pushed, so each is pushed once.
    while (!stack.empty()) {
      size_t i = stack.back();
      stack.pop_back();
      regions[id].area += 1;
      int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
      auto visit = [&](size_t j) {
        if (piece[j] < 0 && labels[j] == labels[start]) {
          piece[j] = id;
          stack.push_back(j);
        }
      };
      if (x > 0) visit(i - 1);
      if (x + 1 < width) visit(i + 1);
      if (y > 0) visit(i - width);
      if (y + 1 < height) visit(i + width);
    }
  }
  // The only look at the cancel flag; past this point the work runs to its end.
  if (cancel && cancel->load()) return {};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      size_t i = static_cast<size_t>(y) * width + x;
      int a = piece[i];
      if (x == 0 || x + 1 == width) regions[a].edge += 1;
      if (y == 0 || y + 1 == height) regions[a].edge += 1;
      // Looking only right and down meets each shared side once, and it is then booked for both
      // regions.
      if (x + 1 < width && piece[i + 1] != a) {
        ++regions[a].borders[piece[i + 1]];
        ++regions[piece[i + 1]].borders[a];
      }
      if (y + 1 < height && piece[i + width] != a) {
        ++regions[a].borders[piece[i + width]];
        ++regions[piece[i + width]].borders[a];
      }
    }
  }

  // Union-find of the joins, smallest region first.
  std::vector<int> parent(regions.size());
  for (size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
  // Follows the joins to the surviving region, halving the path on the way to keep later lookups
  // short.
  auto root = [&](int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  // Twice the area over the perimeter is close to the width of a long strip. With the defaults the
  // limit is 1.5: a 1 x 100 strip gives 200 / 202 = 0.99 and is joined, a 2 x 50 one gives 200 /
  // 104 = 1.92 and stays.
  auto tooSmall = [&](const Region& r) {
    return r.area < options.minArea || 2.0 * r.area / std::max(1.0, r.Perimeter()) < options.minWidth / 2.0;
  };
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  for (size_t i = 0; i < regions.size(); ++i) queue.push({regions[i].area, static_cast<int>(i)});
  int alive = static_cast<int>(regions.size());
  while (!queue.empty() && alive > 1) {
    auto [area, id] = queue.top();
    queue.pop();
    Region& r = regions[id];
    // The queue can't update an entry, so a grown region is pushed again and its old entry is
    // recognised by the outdated area.
    if (!r.alive || area != r.area) continue;  // joined, or queued again with a new area
    // While more than maxRegions are left, even a region of good size is joined.
    if (!tooSmall(r) && alive <= options.maxRegions) break;
    if (r.borders.empty()) continue;  // nothing to join (cannot happen with alive > 1)
    int target = -1, longest = -1;
    // On equal borders the lower id wins, so the result does not depend on the hash map's order.
    for (const auto& [n, length] : r.borders)
      if (length > longest || (length == longest && n < target)) longest = length, target = n;
    Region& t = regions[target];
    t.area += r.area;
    t.edge += r.edge;
    // The border between the two is now inside the joined region and drops out of its perimeter.
    t.borders.erase(id);
    // The other neighbours are moved over on both sides. If n shared 3 with the joined region and
    // 5 with the target, both now hold 8.
    for (const auto& [n, length] : r.borders) {
      if (n == target) continue;
      t.borders[n] += length;
      Region& other = regions[n];
      other.borders.erase(id);
      other.borders[target] += length;
    }
    r.alive = false;
    r.borders.clear();
    // Both are still alive and so their own roots, which keeps the chains free of loops.
    parent[id] = target;
    --alive;
    queue.push({t.area, target});
  }
  result.labels.resize(count);
  for (size_t i = 0; i < count; ++i) result.labels[i] = regions[root(piece[i])].color;
  result.regions = alive;
  return result;
}
