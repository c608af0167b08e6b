// Geometry -> mesh and sprite: units, y flip, winding, bounds, rectangles, pivots and
// the gradient texture that the uvs sample.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/vector/mesh_builder.h"
#include "engine/vector/svg_parser.h"
#include "engine/vector/tessellator.h"

namespace {

using engine::Color;
using engine::Vector2;
using namespace engine::vector;

std::vector<Geometry> Tessellate(const std::string& body) {
  ParseResult r = SvgParser::Parse("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">" + body + "</svg>");
  // EXPECT is used because the fatal ASSERT macros cannot appear in a function that returns a
  // value.
  EXPECT_TRUE(r.scene) << r.error;
  return Tessellator::TessellateScene(r.scene->scene, {TessellationOptions::kNoLimit, 0.05f, TessellationOptions::kNoLimit, 0.05f});
}

// Returns twice the signed area of triangle t, which is enough because the callers use just its
// sign. Positive means counter-clockwise with y pointing up.
float SignedArea(const MeshData& m, size_t t) {
  auto p = [&](size_t k) { return m.positions[m.indices[3 * t + k]].XY(); };
  return Vector2::Cross(p(1) - p(0), p(2) - p(0));
}

// Bilinear sample of an RGBA8 image at uv (v = 0 at the first stored row).
Color Sample(const ImageData& image, Vector2 uv) {
  // Texel centres lie at half steps, hence the shift by 0.5. With a width of 64, u = 0.5 gives x =
  // 31.5, an even blend of texels 31 and 32.
  float x = uv.x * float(image.width) - 0.5f, y = uv.y * float(image.height) - 0.5f;
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  auto texel = [&](int i, int j) {
    // Clamping repeats the border texels, so a uv at the very edge never reads outside the image,
    // and a 1 by 1 image gives the same colour everywhere.
    i = std::clamp(i, 0, image.width - 1);
    j = std::clamp(j, 0, image.height - 1);
    const uint8_t* px = &image.pixels[(size_t(j) * size_t(image.width) + size_t(i)) * 4];
    return Color::FromRGBA32(px[0], px[1], px[2], px[3]);
  };
  Color top = Color::Lerp(texel(x0, y0), texel(x0 + 1, y0), fx), bottom = Color::Lerp(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), fx);
  return Color::Lerp(top, bottom, fy);
}

TEST(MeshBuilder, FillMeshScalesFlipsAndKeepsWinding) {
  auto geometry = Tessellate("<rect x=\"100\" y=\"200\" width=\"50\" height=\"100\" fill=\"#ff0000\"/>");
  for (bool flip : {false, true}) {
    MeshData mesh;
    // At 100 SVG units per mesh unit, x 100 to 150 becomes 1 to 1.5 and y 200 to 300 becomes 2 to
    // 3, or -3 to -2 when flipped.
    MeshBuilder::FillMesh(mesh, geometry, 100.0f, flip);
    ASSERT_EQ(mesh.positions.size(), mesh.colors.size());
    ASSERT_EQ(mesh.positions.size(), mesh.uvs.size());
    ASSERT_EQ(mesh.indices.size(), 6u);
    float sign = flip ? -1.0f : 1.0f;
    EXPECT_NEAR(mesh.bounds.Min().x, 1.0f, 1e-5f);
    EXPECT_NEAR(mesh.bounds.Max().x, 1.5f, 1e-5f);
    EXPECT_NEAR(flip ? -mesh.bounds.Max().y : mesh.bounds.Min().y, 2.0f * (flip ? 1 : 1), 1e-5f);
    EXPECT_NEAR(mesh.bounds.Size().y, 1.0f, 1e-5f);
    EXPECT_EQ(mesh.colors[0], Color(1, 0, 0, 1));
    // Mirroring y alone would reverse the triangles, so the builder has to make up for it: the
    // area must stay positive with and without the flip.
    for (size_t t = 0; t < 2; ++t) EXPECT_GT(SignedArea(mesh, t), 0.0f) << "flip " << flip;
    (void)sign;
  }
}

TEST(MeshBuilder, SpriteRectIsTheBoundingBoxInSvgUnits) {
  auto geometry = Tessellate("<rect x=\"100\" y=\"200\" width=\"20\" height=\"10\"/>");
  SpriteData sprite = MeshBuilder::BuildSprite(geometry, 100.0f, SpriteAlignment::Center, {0, 0}, 128, false);
  // The rectangle stays in SVG units, while the mesh size is divided by the scale: a width of 20
  // at 100 units gives 0.2.
  EXPECT_EQ(sprite.rect, engine::Rect(100, 200, 20, 10));
  EXPECT_EQ(sprite.pivot, Vector2(0.5f, 0.5f));
  EXPECT_NEAR(sprite.mesh.bounds.center.x, 0.0f, 1e-5f);  // centred on the pivot
  EXPECT_NEAR(sprite.mesh.bounds.Size().x, 0.2f, 1e-5f);
  EXPECT_EQ(sprite.texture.width, 1);  // nothing needs a texture: one white texel
  // A scale of 10 turns the height of 10 into 1, so with the pivot at the top the flipped mesh
  // spans y from -1 to 0.
  SpriteData custom = MeshBuilder::BuildSprite(geometry, 10.0f, SpriteAlignment::Custom, {0, 0}, 128, true);
  EXPECT_NEAR(custom.mesh.bounds.Min().x, 0.0f, 1e-5f);
  EXPECT_NEAR(custom.mesh.bounds.Max().y, 0.0f, 1e-5f);   // pivot at the top-left, y flipped downward
  EXPECT_NEAR(custom.mesh.bounds.Min().y, -1.0f, 1e-5f);
}

TEST(MeshBuilder, GradientTextureMatchesTheFillAtTheMeshUvs) {
  auto geometry = Tessellate(R"svg(<linearGradient id="a"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/></linearGradient>
      <radialGradient id="b"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#000"/></radialGradient>
      <rect x="10" y="10" width="100" height="50" fill="url(#a)"/><circle cx="300" cy="300" r="40" fill="url(#b)"/>
      <rect x="0" y="0" width="5" height="5" fill="#0f0"/>)svg");
  // One geometry per shape is expected; the plain green rect is included to check that solid fills
  // sample white beside the gradients.
  ASSERT_EQ(geometry.size(), 3u);
  SpriteData sprite = MeshBuilder::BuildSprite(geometry, 100.0f, SpriteAlignment::Center, {0, 0}, 64, false);
  MeshData mesh;
  MeshBuilder::FillMesh(mesh, geometry, 100.0f, false);
  ASSERT_EQ(mesh.uvs, sprite.mesh.uvs);  // FillMesh and BuildSprite agree on the atlas
  ASSERT_GT(sprite.texture.width, 1);
  // The mesh holds the vertices of the geometries one after another, so this running offset leads
  // from a geometry's vertex to its uv.
  size_t offset = 0;
  for (const Geometry& g : geometry) {
    for (size_t i = 0; i < g.vertices.size(); ++i) {
      // Vertices are in world space but the gradient is evaluated in the shape's own space, hence
      // the inverse transform. A solid fill has its colour in the vertex colours, so the texture
      // must be white there or it would tint the result.
      Color want = g.fill.IsGradient() ? g.fill.ColorAt(g.worldTransform.Inverse().MultiplyPoint(g.vertices[i])) : Color::White();
      Color got = Sample(sprite.texture, mesh.uvs[offset + i]);
      // The tolerance leaves room for the limited gradient resolution and for 8-bit rounding.
      EXPECT_NEAR(got.r, want.r, 0.06f);
      EXPECT_NEAR(got.g, want.g, 0.06f);
      EXPECT_NEAR(got.b, want.b, 0.06f);
    }
    offset += g.vertices.size();
  }
}

TEST(MeshBuilder, EmptyInputGivesEmptyMeshes) {
  MeshData mesh;
  // A leftover position shows that FillMesh replaces the old contents instead of appending to
  // them.
  mesh.positions.push_back({1, 1, 1});
  MeshBuilder::FillMesh(mesh, {}, 100.0f, false);
  EXPECT_TRUE(mesh.positions.empty());
  EXPECT_EQ(mesh.bounds.Size(), engine::Vector3());
  SpriteData sprite = MeshBuilder::BuildSprite({}, 100.0f, SpriteAlignment::Center, {0, 0}, 128, true);
  EXPECT_EQ(sprite.rect, engine::Rect());
}

}  // namespace
