// Internal: triangulates filled polygons (several contours, holes, self-intersections,
// both fill rules) by a sweep line. Edges are first split at every crossing and touch,
// so the sweep sees a planar graph; each edge's winding is known when it enters the
// sweep, only edges between inside and outside are kept as boundaries, and the inside
// is cut into y-monotone polygons (no new points on the outline: splits and merges are
// joined to existing vertices), which are then triangulated in linear time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/vector/detail/ear_clipper.h"
#include "engine/vector/shape.h"

namespace engine::vector::detail {

class FillTriangulator {
 public:
  // Appends vertices and triangles (counter-clockwise in raw x, y values; indices offset
  // by the vertices already in `vertices`). Contours are closed implicitly.
  void Triangulate(const std::vector<std::vector<Vector2>>& contours, FillRule rule, std::vector<Vector2>& vertices,
                   std::vector<uint32_t>& indices);

 private:
  struct Point {
    double x, y;
  };
  struct Edge {
    int top, bottom;   // vertex ranks, top before bottom in sweep order
    int weight;        // winding contribution, +1 downward, -1 upward, summed when merged
    int windRight = 0; // winding just right of the edge
    bool boundary = false;
    bool insideRight = false;
    int region = -1;   // boundary edges: the region on their inside side
  };
  struct Polygon {
    std::vector<int> left, right;  // chains of vertex ranks, top to bottom
  };
  struct Item {
    int v;
    int side;  // 0 = top or bottom, 1 = left chain, 2 = right chain
  };
  struct Region {
    int poly = -1;
    int pending = -1;  // after a merge: the right-hand polygon, joined at the next vertex
    int helper = -1;
    bool helperLeft = true;
    int leftEdge = -1, rightEdge = -1;
  };

  // A single convex contour (the flattened circles, ellipses and rectangles that make up
  // most fills) is a fan: exact under both rules, in linear time, no sweep needed. Any
  // other single contour that is proven simple is ear clipped (the same under both
  // rules). False (nothing written) when the contours need the sweep.
  bool TriangulateSingleContour(const std::vector<std::vector<Vector2>>& contours, std::vector<Vector2>& vertices,
                         std::vector<uint32_t>& indices);
  void BuildVertices(const std::vector<std::vector<Vector2>>& contours);
  void RankPoints(size_t sortedCount);
  void SplitEdges();
  void BuildEdges();
  void Sweep(FillRule rule);
  void EmitPolygon(const Polygon& p);

  int NewRegion(int v, int leftEdge, int rightEdge);
  int NewPolygon(std::initializer_list<int> left, std::initializer_list<int> right);
  void FinishPolygon(int poly);
  void AddLeft(int region, int v);
  void AddRight(int region, int v);
  void CloseRegion(int region, int v);
  bool Inside(int winding, FillRule rule) const;
  double Orient(const Point& a, const Point& b, const Point& c) const;

  // Scratch state, reused between calls.
  std::vector<Point> points;              // by rank (sweep order) once ranked
  std::vector<std::pair<int, int>> rawEdges;  // (rank a, rank b) in contour direction
  std::vector<Edge> edges;
  std::vector<int> firstOut, outList;     // edges starting at each vertex (CSR)
  std::vector<int> endCount;              // edges ending at each vertex
  std::vector<int> active;
  std::vector<Polygon> polygons;
  size_t polygonCount = 0;
  std::vector<int> endingScratch, startingScratch;
  std::vector<std::vector<int>> gridScratch;
  std::vector<Item> itemScratch, stackScratch;
  struct EdgeBox {
    double minX, maxX, minY, maxY;
    int edge;
  };
  std::vector<EdgeBox> boxScratch;
  std::vector<int> orderScratch, rankScratch;
  std::vector<Point> pointScratch;
  std::vector<EarClipper::Point> ring;   // the single contour, cleaned
  EarClipper earClipper;
  std::vector<Region> regions;
  std::vector<Vector2>* outVertices = nullptr;
  std::vector<uint32_t>* outIndices = nullptr;
  std::vector<int> emitted;               // rank -> output index, -1 when not yet emitted
  double tolerance = 0;
};

}  // namespace engine::vector::detail
