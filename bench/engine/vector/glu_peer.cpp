/*
 * Feeds flattened contours to a GLU tessellator and totals the triangles that come back through
 * its callbacks. GluTriangulate copies the points into GLU's three-coordinate form, and a
 * Collector local to the call, passed as the user pointer, gathers corners, count and area. The
 * tessellator itself is kept from call to call. A build without GLU gets stubs that report no
 * triangles.
 */
#include "bench/engine/vector/glu_peer.h"

#include <cmath>

#ifdef NUMBRUSH_HAVE_GLU
#include <GL/glu.h>
#endif

namespace bench_vector {

#ifdef NUMBRUSH_HAVE_GLU
namespace {

struct Collector {
  std::vector<const GLdouble*> corners;
  // Points made by OnCombine. GLU may hand them to OnVertex until the polygon ends, so
  // GluTriangulate frees them after that.
  std::vector<GLdouble*> extra;
  size_t triangles = 0;
  double area = 0;
};

void OnVertex(void* vertex, void* user) {
  auto* c = static_cast<Collector*>(user);
  c->corners.push_back(static_cast<const GLdouble*>(vertex));
  if (c->corners.size() == 3) {
    const GLdouble *a = c->corners[0], *b = c->corners[1], *d = c->corners[2];
    // Half the absolute cross product of two edges, so the triangle's direction does not matter:
    // (0,0), (4,0), (0,3) gives 0.5 * |4*3 - 0*0| = 6.
    c->area += 0.5 * std::fabs((b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]));
    ++c->triangles;
    c->corners.clear();
  }
}
void OnEdgeFlag(GLboolean, void*) {}  // its presence makes GLU emit plain triangles
void OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user) {
  auto* c = static_cast<Collector*>(user);
  auto* v = new GLdouble[3]{coords[0], coords[1], coords[2]};
  c->extra.push_back(v);
  *out = v;
}

}  // namespace

bool GluAvailable() { return true; }

size_t GluTriangulate(const std::vector<std::vector<engine::Vector2>>& contours, engine::vector::FillRule rule,
                      double& area) {
  static GLUtesselator* tess = [] {
    GLUtesselator* t = gluNewTess();
    gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<void (*)()>(&OnVertex));
    gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void (*)()>(&OnEdgeFlag));
    gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<void (*)()>(&OnCombine));
    gluTessNormal(t, 0, 0, 1);
    return t;
  }();
  // Set on each call because the shared tessellator keeps the rule of the call before.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                  rule == engine::vector::FillRule::EvenOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
  std::vector<std::vector<GLdouble>> coords(contours.size());
  Collector collector;
  gluTessBeginPolygon(tess, &collector);
  for (size_t i = 0; i < contours.size(); ++i) {
    // Sized before pointers are taken: GLU keeps v until gluTessEndPolygon, and a later
    // reallocation would leave it dangling.
    coords[i].resize(contours[i].size() * 3);
    gluTessBeginContour(tess);
    for (size_t k = 0; k < contours[i].size(); ++k) {
      GLdouble* v = &coords[i][k * 3];
      v[0] = contours[i][k].x;
      v[1] = contours[i][k].y;
      v[2] = 0;
      gluTessVertex(tess, v, v);
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  for (GLdouble* v : collector.extra) delete[] v;
  area += collector.area;
  return collector.triangles;
}
#else
bool GluAvailable() { return false; }
size_t GluTriangulate(const std::vector<std::vector<engine::Vector2>>&, engine::vector::FillRule, double&) { return 0; }
#endif

}  // namespace bench_vector
