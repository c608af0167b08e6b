// Which screen frames are drawn with samples: frames whose cameras only clear and whose
// overlay is axis-aligned rectangles on whole pixels go without (the same picture),
// edges between pixels, slanted or curved ones keep their samples; opaque overlay draws
// skip blending with the same pixels.
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/batch_2d.h"
#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// A filled circle as a fan of triangles, as the interface's round shapes are.
void DrawCircle(Batch2D& batch, Vector2 center, float radius, Color color) {
  // Vertex 0 is the centre and rim point i lands at index i + 1, which the indices below rely on.
  std::vector<Vertex2D> vertices{{center, {0.5f, 0.5f}, color}};
  std::vector<uint32_t> indices;
  const int sides = 24;
  // The loop includes i = 24, whose angle is a full turn, so 25 rim points are pushed and the last
  // repeats the first to close the circle.
  for (int i = 0; i <= sides; ++i) {
    float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / sides;
    vertices.push_back({{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)}, {0, 0}, color});
    // Point i has no earlier neighbour at i = 0, so triangles start at 1: i = 1 gives 0, 1, 2 and
    // i = 24 gives 0, 24, 25, which makes 24 triangles.
    if (i > 0) indices.insert(indices.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
  }
  batch.DrawTriangles(vertices, indices, nullptr);
}

// Pixels neither background nor the shape's colour: edges softened by samples.
int SoftenedPixels(const Texture2D& shot, Rgba background, Rgba shape) {
  int count = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      Rgba p = PixelAt(shot, x, y);
      // The match is exact and leaves alpha out, so a colour one step off in a single channel
      // already counts as softened.
      bool isBackground = p.r == background.r && p.g == background.g && p.b == background.b;
      bool isShape = p.r == shape.r && p.g == shape.g && p.b == shape.b;
      if (!isBackground && !isShape) ++count;
    }
  return count;
}

TEST_F(RenderTest, RecordedOnlyRectanglesTellsAxisAlignedQuadsFromOtherGeometry) {
  struct Case {
    const char* name;
    void (*draw)(Batch2D&);
    // Expected answer of RecordedOnlyRectangles(false), which accepts rectangles with edges
    // between pixels.
    bool rectangles;
    // Expected answer of RecordedOnlyRectangles(true), the stricter question.
    bool wholePixels;
  };
  // An empty recording answers yes to both questions.
  const Case cases[] = {
      {"nothing", [](Batch2D&) {}, true, true},
      {"quads on whole pixels", [](Batch2D& b) {
         b.DrawQuad(Rect(0, 1, 10, 20), nullptr);
         // The edge at 4.01 still counts as lying on a whole pixel, so the check has to allow a
         // small tolerance. Neither the partial source rectangle nor the translucent colour
         // matters to it.
         b.DrawQuad(Rect(3, 4.01f, 5, 6), nullptr, Rect(0.3f, 0, 0.5f, 1), Color(1, 0, 0, 0.5f));
       }, true, true},
      {"quads between pixels", [](Batch2D& b) {
         b.DrawQuad(Rect(3, 4, 5, 6), nullptr);
         // Edges at 0.5, 1.25, 10.5 and 21.25 change only the strict answer, and this one quad
         // does so for the whole recording.
         b.DrawQuad(Rect(0.5f, 1.25f, 10, 20), nullptr);
       }, true, false},
      {"rotated quad", [](Batch2D& b) {
         // These corners form a diamond with four slanted sides, so going through DrawQuad is not
         // enough to count as a rectangle.
         Vertex2D corners[4] = {{{10, 0}, {0, 0}, Color::White()}, {{20, 10}, {1, 0}, Color::White()},
                                {{10, 20}, {1, 1}, Color::White()}, {{0, 10}, {0, 1}, Color::White()}};
         b.DrawQuad(Rect(0, 0, 4, 4), nullptr);
         b.DrawQuad(corners, nullptr);
       }, false, false},
      {"one triangle", [](Batch2D& b) {
         Vertex2D v[3] = {{{0, 0}, {0, 0}, Color::White()}, {{8, 0}, {1, 0}, Color::White()},
                          {{8, 8}, {1, 1}, Color::White()}};
         const uint32_t i[3] = {0, 1, 2};
         b.DrawTriangles(v, i, nullptr);
       }, false, false},
      {"quad corners in another order", [](Batch2D& b) {
         Vertex2D v[4] = {{{0, 0}, {0, 0}, Color::White()}, {{8, 0}, {1, 0}, Color::White()},
                          {{8, 8}, {1, 1}, Color::White()}, {{0, 8}, {0, 1}, Color::White()}};
         // Triangles 0, 1, 3 and 1, 2, 3 fill the 8 by 8 square exactly, yet both answers are no.
         // The check may refuse a true rectangle, which only means that samples are kept.
         const uint32_t i[6] = {0, 1, 3, 1, 2, 3};
         b.DrawTriangles(v, i, nullptr);
       }, false, false},
      {"circle after a quad", [](Batch2D& b) {
         b.DrawQuad(Rect(0, 0, 4, 4), nullptr);
         DrawCircle(b, {20, 20}, 10, Color::White());
       }, false, false},
  };
  for (const Case& c : cases) {
    // A fresh batch for each case keeps one case's geometry out of the next one's answers.
    Batch2D batch;
    batch.BeginRecording(64, 64);
    c.draw(batch);
    batch.EndRecording();
    EXPECT_EQ(batch.RecordedOnlyRectangles(false), c.rectangles) << c.name;
    EXPECT_EQ(batch.RecordedOnlyRectangles(true), c.wholePixels) << c.name;
  }
}

TEST_F(RenderTest, RectangleFramesWithoutSamplesShowTheSamePicture) {
  MakeScreenCamera(Color(1, 0, 0));
  MakeScreenCamera(Color(0.2f, 0.4f, 0.6f))->depth = 1;  // the later clear is what shows
  auto photo = Texture2D::Create(2, 2, TextureFormat::RGB24);
  // With point filtering the two by two picture becomes four flat blocks of 15 by 15 pixels, with
  // no mixed colours between them.
  photo->SetFilterMode(FilterMode::Point);
  photo->SetPixel(0, 0, Color(0, 1, 0));
  photo->SetPixel(1, 0, Color(0, 0, 1));
  photo->SetPixel(0, 1, Color(1, 1, 0));
  photo->SetPixel(1, 1, Color(1, 1, 1));
  photo->Apply();
  auto sprite = Texture2D::Create(1, 1, TextureFormat::RGBA32);
  // The tint used with this sprite is opaque, so only the texel's alpha of 0.5 tells that the draw
  // must blend.
  sprite->SetPixel(0, 0, Color(1, 1, 1, 0.5f));
  sprite->Apply();
  // Two opaque draws come before two blended ones, and the blended ones overlap them, so blending
  // left off after the opaque draws would show in the pixels.
  render->AddOverlayPass(0, [&](Batch2D& batch) {
    batch.DrawQuad(Rect(4, 4, 40, 20), nullptr, Rect(0, 0, 1, 1), Color(0.9f, 0.8f, 0.7f, 1));  // opaque, flat
    batch.DrawQuad(Rect(10, 10, 30, 30), photo.get());                                           // opaque picture
    batch.DrawQuad(Rect(0, 30, 64, 10), nullptr, Rect(0, 0, 1, 1), Color(0, 0, 0, 0.5f));      // blended again
    batch.DrawQuad(Rect(20, 0, 16, 64), sprite.get(), Rect(0, 0, 1, 1), Color(0, 1, 1, 1));    // translucent texels
  });
  harness->Step();
  EXPECT_TRUE(render->LastFrameWithoutSamples());
  // The pixels are read before the next step, which draws over the same screen.
  std::vector<uint8_t> single = ScreenPixels(*render);
  render->SetMsaaOnlyWhereNeeded(false);
  // Nothing in the scene has changed, so without this the step could be skipped and the first
  // picture compared with itself.
  render->Invalidate();
  harness->Step();
  EXPECT_FALSE(render->LastFrameWithoutSamples());
  std::vector<uint8_t> sampled = ScreenPixels(*render);
  // Two empty reads would compare equal and prove nothing.
  ASSERT_FALSE(single.empty());
  EXPECT_EQ(single, sampled);
  Texture2D shot(1, 1);
  ASSERT_TRUE(render->CaptureScreen(shot));
  // Pixel (60, 60) lies outside all four overlay rectangles. The clear colour gives 0.2 * 255 = 51
  // and 0.6 * 255 = 153.
  Rgba background = PixelAt(shot, 60, 60);
  EXPECT_EQ(background.r, 51);  // the second camera's clear
  EXPECT_EQ(background.b, 153);
  // Pixel (6, 6) is covered by the flat quad alone, since the picture starts at 10 and the sprite
  // at x = 20. Its red is 0.9 * 255 = 229.5, rounded up.
  Rgba flat = PixelAt(shot, 6, 6);
  EXPECT_EQ(flat.r, 230);  // the opaque quad's own colour
  Rgba band = PixelAt(shot, 50, 35);  // half black over the background
  // Half of 51 is 25.5 and half of 153 is 76.5, so the tolerance of one allows rounding either
  // way.
  EXPECT_NEAR(band.r, 26, 1);
  EXPECT_NEAR(band.b, 77, 1);
}

TEST_F(RenderTest, RectangleEdgesBetweenPixelsKeepTheirSamplesUnlessAskedOtherwise) {
  const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255};
  MakeScreenCamera(Color(0, 0, 0));
  // The edges at 10.5 and 30.5 cut through pixels 10 and 30, leaving a ring of 80 partly covered
  // pixels, well above the 20 asked for below.
  render->AddOverlayPass(0, [](Batch2D& batch) { batch.DrawQuad(Rect(10.5f, 10.5f, 20, 20), nullptr); });
  harness->Step();
  Texture2D shot(1, 1);
  ASSERT_TRUE(render->CaptureScreen(shot));
  EXPECT_FALSE(render->LastFrameWithoutSamples());
  EXPECT_GT(SoftenedPixels(shot, black, white), 20) << "half-covered edge pixels are blended";
  // From here edges between pixels no longer call for samples, and each pixel is either wholly
  // white or wholly black.
  render->SetSoftenRectangleEdges(false);
  render->Invalidate();
  harness->Step();
  ASSERT_TRUE(render->CaptureScreen(shot));
  EXPECT_TRUE(render->LastFrameWithoutSamples());
  EXPECT_EQ(SoftenedPixels(shot, black, white), 0) << "hard edges without samples";
}

TEST_F(RenderTest, CurvesAndSceneShapesKeepTheirSamples) {
  const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255};
  MakeScreenCamera(Color(0, 0, 0));
  // The returned handle is kept so that this pass can be removed for the second half of the test.
  int circle = render->AddOverlayPass(0, [&](Batch2D& batch) { DrawCircle(batch, {32, 32}, 20, Color::White()); });
  harness->Step();
  Texture2D shot(1, 1);
  ASSERT_TRUE(render->CaptureScreen(shot));
  EXPECT_FALSE(render->LastFrameWithoutSamples());
  EXPECT_GT(SoftenedPixels(shot, black, white), 20) << "the overlay's circle is drawn with samples";

  // The circle has to go first. The quad that replaces it has whole-pixel edges and would allow a
  // frame without samples, so what keeps them below can only be the pentagon.
  render->RemoveOverlayPass(circle);
  render->AddOverlayPass(0, [](Batch2D& batch) { batch.DrawQuad(Rect(0, 0, 8, 8), nullptr); });
  MakeShape("pentagon", Polygon(5, 0.6f, Color::White()), Material::Create(ShaderKind::Solid));
  harness->Step();
  ASSERT_TRUE(render->CaptureScreen(shot));
  EXPECT_FALSE(render->LastFrameWithoutSamples());
  EXPECT_GT(SoftenedPixels(shot, black, white), 20) << "a camera's shape is drawn with samples";
}

}  // namespace
}  // namespace render_test
