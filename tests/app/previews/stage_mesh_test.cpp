// The stage's solid meshes draw exactly the tessellated triangles, in order, with their
// colours, the tessellator's vertices kept as they are, tinted when all share one colour.
#include <gtest/gtest.h>

#include "app/previews/StageMesh.h"
#include "app/artwork/SVGUtils.h"
#include "engine/render/mesh.h"
#include "engine/vector/shape.h"
#include "engine/vector/tessellator.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::vector::Geometry;

// A closed stroke and a filled shape, as the stage tessellates them.
Geometry Tessellated(bool stroke, Color color) {
  engine::vector::Shape shape;
  engine::vector::BezierContour contour;
  contour.closed = true;
  const Vector2 corners[] = {{10, 10}, {60, 12}, {55, 70}, {12, 50}};
  // The modulo brings the last segment back to the start: for i = 3 it runs from corners[3] to
  // corners[0].
  for (size_t i = 0; i < 4; ++i) contour.segments.push_back(engine::vector::BezierSegment::Line(corners[i], corners[(i + 1) % 4]));
  shape.contours.push_back(contour);
  if (stroke) {
    engine::vector::Stroke line;
    line.color = color;
    line.halfThickness = 2;
    shape.pathProps.stroke = line;
  } else {
    shape.fill = engine::vector::Fill::Solid(color);
  }
  std::vector<Geometry> out;
  engine::vector::Tessellator::TessellateShape(shape, engine::Matrix2D::Identity(), SVGUtils::GetLowTesselationOptions(),
                                               out);
  EXPECT_EQ(out.size(), 1u);
  // EXPECT_EQ lets the function go on after a failure, so an empty result must not reach front(),
  // which is undefined on an empty vector.
  return out.empty() ? Geometry{} : out.front();
}

TEST(StageMeshTest, DrawsEveryTriangleInOrderWithItsColour) {
  const Color black(0, 0, 0, 1), red(1, 0, 0, 1), clear(0, 0, 0, 0);
  struct Case {
    const char* name;
    std::vector<Geometry> pieces;
    // The colour Fill should return for the whole mesh, or nullopt when the pieces differ and each
    // vertex has to carry its own.
    std::optional<Color> tint;
  } cases[] = {
      {"one stroke colour", {Tessellated(true, black), Tessellated(true, black)}, black},
      {"strokes of two colours", {Tessellated(true, black), Tessellated(true, red)}, std::nullopt},
      {"fills of one colour", {Tessellated(false, red), Tessellated(false, red)}, red},
      {"clear and white fills", {Tessellated(false, clear), Tessellated(false, Color::White())}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Mesh mesh;
    std::optional<Color> tint = StageMesh::Fill(mesh, c.pieces);
    EXPECT_EQ(tint, c.tint);
    // The colour is held in one place only: a tinted mesh has no vertex colours, an untinted one
    // must have them.
    EXPECT_EQ(mesh.Colors().empty(), c.tint.has_value());
    EXPECT_TRUE(mesh.UVs().empty());
    size_t vertices = 0, corner = 0;
    const auto& triangles = mesh.Triangles();
    for (const Geometry& piece : c.pieces) {
      vertices += piece.vertices.size();
      for (uint32_t index : piece.indices) {
        // Too few mesh indices stop the test here, before the read past the end; too many show up
        // in the count after the loops.
        ASSERT_LT(corner, triangles.size());
        uint32_t at = triangles[corner++];
        // Piece indices count from that piece's own first vertex, so positions are compared rather
        // than index values, after scaling to mesh units.
        Vector2 expected = piece.vertices[index] * (1.0f / SVGUtils::kPixelsPerUnit);
        EXPECT_EQ(mesh.Vertices()[at], engine::Vector3(expected.x, expected.y, 0));
        if (!c.tint) {
          EXPECT_EQ(mesh.Colors()[at], piece.color);
        }
      }
    }
    EXPECT_EQ(corner, triangles.size());
    // Both pieces of a case use the same corners, so merging equal vertices would make this total
    // too small.
    EXPECT_EQ(mesh.VertexCount(), vertices);
  }
  engine::Mesh empty;
  // Without pieces there is no shared colour to report, so the result is nullopt and the mesh
  // stays empty.
  EXPECT_FALSE(StageMesh::Fill(empty, {}));
  EXPECT_EQ(empty.VertexCount(), 0u);
}

}  // namespace
