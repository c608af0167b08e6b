// The coloring scene's line art: a few merged meshes that draw every line of the
// layer, smooth to half a screen pixel at the camera's closest zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/coloring/SVGManager.h"
#include "app/coloring/ColoringCamera.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/settings.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "tests/app/coloring/coloring_fixture.h"

namespace {

struct Circle {
  float x, y;
};

// A grid of side x side stroked circles of radius r in the line layer (stroke colours
// cycle through three), over one colourable square.
std::string CircleArtwork(int side, float r, std::vector<Circle>& circles) {
  std::ostringstream lines;
  const char* colours[] = {"#101010", "#203040", "#402010"};
  float cell = 512.0f / static_cast<float>(side);
  for (int i = 0; i < side * side; ++i) {
    Circle c{(static_cast<float>(i % side) + 0.5f) * cell, (static_cast<float>(i / side) + 0.5f) * cell};
    circles.push_back(c);
    lines << "<circle cx=\"" << c.x << "\" cy=\"" << c.y << "\" r=\"" << r << "\" fill=\"none\" stroke=\""
          << colours[i % 3] << "\" stroke-width=\"1\"/>\n";
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">\n"
         "<g><g><rect x=\"0\" y=\"0\" width=\"512\" height=\"512\" fill=\"#336699\"/>"
         "<rect x=\"250\" y=\"250\" width=\"12\" height=\"12\" fill=\"#FF00FF\"/></g></g>\n<g>\n" +
         lines.str() + "</g>\n</svg>\n";
}

struct LineMeshes {
  std::vector<const engine::Mesh*> meshes;
  std::vector<engine::GameObject*> objects;
};

LineMeshes LinesUnder(engine::GameObject* container) {
  LineMeshes out;
  for (engine::MeshFilter* filter : container->GetComponentsInChildren<engine::MeshFilter>(true))
    if (filter->Object()->Name() == "Lines") {
      out.meshes.push_back(&filter->GetMesh());
      out.objects.push_back(filter->Object());
    }
  return out;
}

// The triangles (world units) with a corner within reach of the point.
std::vector<engine::Vector3> TrianglesNear(const LineMeshes& lines, float x, float y, float reach) {
  std::vector<engine::Vector3> out;
  for (const engine::Mesh* mesh : lines.meshes) {
    const auto& v = mesh->Vertices();
    const auto& t = mesh->Triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      const engine::Vector3& a = v[t[i]];
      if (std::fabs(a.x - x) > reach || std::fabs(a.y - y) > reach) continue;
      out.insert(out.end(), {a, v[t[i + 1]], v[t[i + 2]]});
    }
  }
  return out;
}

bool Covered(const std::vector<engine::Vector3>& triangles, float x, float y) {
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    engine::Vector3 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    float d1 = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    float d2 = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
    float d3 = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

// Every stroke of a 2,500-line layer is drawn by a handful of meshes in the lines'
// colours, in front of the fills; a circle's edges stay within half a screen pixel of
// the true circle at the closest zoom, on a phone screen and on a small window (the
// fixed high options strayed by about two pixels there).
TEST_F(ColoringTest, LineArtIsMergedAndSmoothAtTheClosestZoom) {
  std::vector<Circle> circles;
  const float r = 4.0f, half = 0.4f;  // stroke-width 1 drawn at 80 %
  std::string path = Write("circles.svg", CircleArtwork(50, r, circles));
  for (auto [width, height] : {std::pair{1080, 1920}, std::pair{540, 960}}) {
    engine::Screen::SetSize(width, height);
    ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
    LineMeshes lines = LinesUnder(Manager().shapesContainer.Get());
    size_t vertices = 0;
    std::set<std::string> colours;
    for (size_t i = 0; i < lines.meshes.size(); ++i) {
      vertices += lines.meshes[i]->VertexCount();
      EXPECT_EQ(lines.objects[i]->LocalPosition(), engine::Vector3(0, 0, -0.05f));
      for (const engine::Color& c : lines.meshes[i]->Colors())
        colours.insert(std::to_string(std::lround(c.r * 255)) + "," + std::to_string(std::lround(c.g * 255)));
    }
    EXPECT_GE(lines.meshes.size(), 1u);
    EXPECT_LE(lines.meshes.size(), vertices / 65536 + 1) << "a few merged meshes, not one object per line";
    EXPECT_EQ(colours, (std::set<std::string>{"16,16", "32,48", "64,32"}));

    // Half a screen pixel at the closest zoom, in SVG units (the mesh is in world units
    // of 100 SVG units, y turned up by the container).
    float pixel = 2.0f * Manager().cam->minZoom * 100.0f / static_cast<float>(std::max(width, height));
    float inner = r - half, outer = r + half;
    int wrong = 0;
    for (size_t k = 0; k < circles.size(); k += 97) {
      std::vector<engine::Vector3> near = TrianglesNear(lines, circles[k].x / 100.0f, circles[k].y / 100.0f, 0.1f);
      for (int a = 0; a < 360; a += 3) {
        float cs = std::cos(static_cast<float>(a) * 0.0174533f), sn = std::sin(static_cast<float>(a) * 0.0174533f);
        auto probe = [&](float radius) {
          return Covered(near, (circles[k].x + cs * radius) / 100.0f, (circles[k].y + sn * radius) / 100.0f);
        };
        if (!probe(outer - 0.5f * pixel) || !probe(inner + 0.5f * pixel)) ++wrong;
        if (probe(outer + 0.5f * pixel) || probe(inner - 0.5f * pixel)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << width << " x " << height << ", half a pixel = " << 0.5f * pixel << " SVG units";
  }
  engine::Screen::Reset();
}

}  // namespace
