#include "app/artwork-maker/pole_search.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

namespace artwork {

namespace {

struct Cell {
  Point centre;
  double half = 0.0;      // half the side of the square
  double distance = 0.0;  // signed distance of the centre
  double potential = 0.0; // best distance any point of the cell can have
};

Cell MakeCell(const Region& region, double x, double y, double half) {
  Cell c;
  c.centre = {x, y};
  c.half = half;
  c.distance = SignedDistance(region, c.centre);
  c.potential = c.distance + half * std::sqrt(2.0);
  return c;
}

// The area centroid of the outline, a good first guess for round shapes.
Cell CentroidCell(const Region& region) {
  Point centre = Centroid(region.rings[0]);
  return MakeCell(region, centre.x, centre.y, 0.0);
}

}  // namespace

Pole PoleSearch::Find(const Region& region, double precision) {
  Pole pole;
  if (region.rings.empty() || region.rings[0].size() < 3) return pole;
  Bounds b = BoundsOf(region);
  double width = b.Width(), height = b.Height();
  double side = std::min(width, height);
  if (precision <= 0.0) precision = std::max(side / 100.0, 1e-4);
  if (side <= 0.0) {
    pole.point = {b.minX + width / 2, b.minY + height / 2};
    return pole;
  }

  auto byPotential = [](const Cell& a, const Cell& c) { return a.potential < c.potential; };
  std::priority_queue<Cell, std::vector<Cell>, decltype(byPotential)> queue(byPotential);

  // Cover the bounds with square cells of the smaller side.
  double half = side / 2.0;
  for (double x = b.minX; x < b.maxX; x += side)
    for (double y = b.minY; y < b.maxY; y += side) queue.push(MakeCell(region, x + half, y + half, half));

  Cell best = CentroidCell(region);
  Cell middle = MakeCell(region, b.minX + width / 2, b.minY + height / 2, 0.0);
  if (middle.distance > best.distance) best = middle;

  // Bounded so a pathological outline cannot run away with the time.
  int budget = 20000;
  while (!queue.empty() && budget-- > 0) {
    Cell cell = queue.top();
    queue.pop();
    if (cell.distance > best.distance) best = cell;
    if (cell.potential - best.distance <= precision) continue;
    double h = cell.half / 2.0;
    queue.push(MakeCell(region, cell.centre.x - h, cell.centre.y - h, h));
    queue.push(MakeCell(region, cell.centre.x + h, cell.centre.y - h, h));
    queue.push(MakeCell(region, cell.centre.x - h, cell.centre.y + h, h));
    queue.push(MakeCell(region, cell.centre.x + h, cell.centre.y + h, h));
  }
  pole.point = best.centre;
  pole.distance = best.distance;
  return pole;
}

}  // namespace artwork
