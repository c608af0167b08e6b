// What a player meets first: nothing outside the frame, every numbered region wide
// enough to tap at the closest zoom, outlines drawn as fills kept as lines, and labels
// of even sizes with room around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "app/artwork-maker/artwork_checker.h"
#include "app/artwork-maker/artwork_builder.h"
#include "app/artwork-maker/artwork_writer.h"
#include "app/artwork-maker/label_box.h"
#include "app/artwork-maker/pole_search.h"
#include "app/artwork-maker/svg_importer.h"

namespace artwork {
namespace {

Ring Rect(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

LayeredShape Shape(Region region, engine::Color color) {
  LayeredShape s;
  s.region = std::move(region);
  s.fill.color = color;
  return s;
}
LayeredShape Shape(Ring ring, engine::Color color) { return Shape(Region{{std::move(ring)}}, color); }

const engine::Color kRed(0.9f, 0.2f, 0.2f), kBlue(0.2f, 0.3f, 0.9f), kGreen(0.2f, 0.8f, 0.3f), kInk(0.12f, 0.1f, 0.1f);

bool Within(const Bounds& inner, const Bounds& outer) {
  return inner.minX >= outer.minX && inner.minY >= outer.minY && inner.maxX <= outer.maxX && inner.maxY <= outer.maxY;
}

TEST(FrameClipTest, AShapeHalfOutsideIsCutAtTheFrame) {
  // The green square sticks out 40 units past the right edge and 40 past the bottom.
  BuildReport report;
  ArtworkDocument doc =
      ArtworkBuilder::Build({Shape(Rect(0, 0, 512, 512), kRed), Shape(Rect(432, 432, 120, 120), kGreen)}, {}, {}, &report);
  EXPECT_EQ(report.clipped, 1);
  const Bounds inside{0.5, 0.5, 511.5, 511.5};  // half the outline width in from the frame
  ASSERT_EQ(doc.shapes.size(), 2u);
  for (const ArtworkShape& s : doc.shapes) {
    EXPECT_TRUE(Within(BoundsOf(s.region), inside));
    EXPECT_TRUE(Within(s.label.box, inside));
  }
  EXPECT_NEAR(Area(doc.shapes[1].region), 79.5 * 79.5, 1.0);
  // The checker, which every written artwork passes, tells a picture drawn past its frame.
  EXPECT_TRUE(ArtworkChecker::Check(ArtworkWriter::Write(doc), false).Ok());
  BuildOptions unclipped;
  unclipped.frame.reset();
  CheckReport past = ArtworkChecker::Check(
      ArtworkWriter::Write(ArtworkBuilder::Build({Shape(Rect(0, 0, 512, 512), kRed), Shape(Rect(432, 432, 120, 120), kGreen)},
                                                 {}, unclipped)),
      false);
  EXPECT_GE(past.pastFrame, 1);
  EXPECT_FALSE(past.Ok());

  // Through the importer: a drawing whose view box cuts a shape and a stroke in half.
  const char* svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
      "<rect width=\"100\" height=\"100\" fill=\"#E0C080\"/>"
      "<rect x=\"50\" y=\"20\" width=\"100\" height=\"40\" fill=\"#3060C0\"/>"
      "<path d=\"M10 80 L190 80\" stroke=\"#202020\" stroke-width=\"2\" fill=\"none\"/></svg>";
  ImportResult imported = SvgImporter::Import(svg);
  ASSERT_TRUE(imported.ok) << imported.error;
  Bounds frame = imported.frame;
  EXPECT_NEAR(frame.minX, 8.0, 1e-3);
  EXPECT_NEAR(frame.maxX, 504.0, 1e-3);
  ArtworkDocument converted = SvgImporter::Convert(std::move(imported), SvgImporter::IllustrationOptions());
  for (const ArtworkShape& s : converted.shapes) EXPECT_LE(BoundsOf(s.region).maxX, frame.maxX);
  ASSERT_FALSE(converted.extraLines.empty());
  for (const ExtraLine& line : converted.extraLines)
    for (const Point& p : line.points) EXPECT_LE(p.x + line.width / 2.0, frame.maxX + 1e-3);
  // The cut blue shape ends at the frame: half of its 100 units are left.
  double blueWidth = 0.0;
  for (const ArtworkShape& s : converted.shapes)
    if (ArtworkWriter::HexColor(s.fill.color) == "#3060C0") blueWidth = BoundsOf(s.region).Width();
  EXPECT_NEAR(blueWidth, 50.0 * 4.96 - 0.5, 0.1);
}

TEST(FillableRegionTest, ASliverJoinsTheNeighbourItSharesTheLongestEdgeWith) {
  // A yellow sliver 0.8 units wide and 40 long (32 square units: no area rule catches
  // it) lies 30 units over the blue square and 10 over the green one beside it.
  const engine::Color yellow(0.95f, 0.85f, 0.2f);
  std::vector<LayeredShape> shapes{Shape(Rect(0, 0, 512, 512), kRed), Shape(Rect(100, 100, 60, 60), kBlue),
                                   Shape(Rect(160, 90, 60, 70), kGreen), Shape(Rect(130, 120, 40, 0.8), yellow)};
  BuildOptions options;
  options.planar.minRegionArea = 4.0;
  BuildReport report;
  ArtworkDocument doc = ArtworkBuilder::Build(shapes, {}, options, &report);
  EXPECT_EQ(report.underRadius, 0);
  EXPECT_GE(report.smallestRadius, kFillableRadius);
  EXPECT_EQ(report.absorbed, 1);
  ASSERT_EQ(doc.shapes.size(), 3u);
  // All of the sliver went to the blue square, which now reaches 10 units into the green.
  for (const ArtworkShape& s : doc.shapes) {
    if (s.fill.color == kBlue) {
      EXPECT_NEAR(BoundsOf(s.region).maxX, 170.0, 1e-6);
      EXPECT_NEAR(Area(s.region), 3600.0 + 8.0, 0.1);
    }
    if (s.fill.color == kGreen) {
      EXPECT_NEAR(Area(s.region), 4200.0 - 8.0, 0.1);
    }
  }
  // Every numbered region holds the circle, and its label point (the marker's centre)
  // lies at least that far inside.
  for (const ArtworkShape& s : doc.shapes) {
    ASSERT_TRUE(s.numbered);
    Point centre{(s.label.box.minX + s.label.box.maxX) / 2, (s.label.box.minY + s.label.box.maxY) / 2};
    EXPECT_GE(SignedDistance(s.region, centre), kFillableRadius);
  }

  // Without the radius rule the sliver stays a region of its own.
  options.fillableRadius = 0.0;
  EXPECT_EQ(ArtworkBuilder::Build(shapes, {}, options).shapes.size(), 4u);
}

TEST(OutlineTest, AnOutlineShapeBecomesLineArtWhileADarkRegionOfRealWidthStays) {
  // A cartoon: a coloured square with a 3-unit dark outline drawn as a filled ring on
  // top, and a dark square of real width (a hat) beside it.
  Region ring{{Rect(98.5, 98.5, 103, 103), Rect(101.5, 101.5, 97, 97)}};
  std::vector<LayeredShape> shapes{Shape(Rect(0, 0, 512, 512), kGreen), Shape(Rect(100, 100, 100, 100), kRed),
                                   Shape(ring, kInk), Shape(Rect(300, 300, 30, 30), kInk)};
  shapes[2].evenOdd = true;
  BuildReport report;
  ArtworkDocument doc = ArtworkBuilder::Build(shapes, {}, {}, &report);
  EXPECT_EQ(report.outlineShapes, 1);
  ASSERT_EQ(doc.lineFills.size(), 1u);
  EXPECT_NEAR(Area(doc.lineFills[0].region), 103.0 * 103.0 - 97.0 * 97.0, 1.0);
  int darkRegions = 0;
  for (const ArtworkShape& s : doc.shapes)
    if (s.fill.color == kInk) {
      ++darkRegions;
      EXPECT_TRUE(s.numbered);
      EXPECT_NEAR(Area(s.region), 900.0, 1e-3);
    }
  EXPECT_EQ(darkRegions, 1);
  // The line art is written in the line layer, in its own colour.
  std::string svg = ArtworkWriter::Write(doc);
  size_t lines = svg.find("<g id=\"lines\">");
  ASSERT_NE(lines, std::string::npos);
  EXPECT_NE(svg.find("fill=\"" + ArtworkWriter::HexColor(kInk) + "\"", lines), std::string::npos);

  // A thin dark shape on its own, touching nothing, is a region: it traces no edges.
  BuildReport alone;
  ArtworkBuilder::Build({Shape(Rect(100, 100, 60, 3), kInk)}, {}, {}, &alone);
  EXPECT_EQ(alone.outlineShapes, 0);
  // Turned off, the outline stays a region to colour.
  BuildOptions off;
  off.outlineHalfWidth = 0.0;
  EXPECT_TRUE(ArtworkBuilder::Build(shapes, {}, off).lineFills.empty());
}

TEST(LabelSizeTest, EqualTilesGetEqualLabelSizesWithAMargin) {
  // A mosaic of 8 x 8 tiles whose sides differ by a few hundredths (as snapping and
  // jitter leave them), and one large tile.
  std::vector<LayeredShape> shapes;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) {
      double side = 30.0 + 0.05 * ((row * 7 + column * 3) % 5);
      shapes.push_back(Shape(Rect(20 + column * 36, 20 + row * 36, side, side), (row + column) % 2 ? kRed : kBlue));
    }
  shapes.push_back(Shape(Rect(320, 320, 150, 150), kGreen));
  BuildOptions options;
  options.maxLabelSide = 40.0;
  BuildReport report;
  ArtworkDocument doc = ArtworkBuilder::Build(shapes, {}, options, &report);
  std::set<double> tileSides;
  for (const ArtworkShape& s : doc.shapes) {
    ASSERT_TRUE(s.numbered);
    double side = s.label.Side();
    if (s.fill.color == kGreen) {
      EXPECT_DOUBLE_EQ(side, 40.0);  // the cap
      continue;
    }
    tileSides.insert(std::round(side * 1e6) / 1e6);
    // Room around the label: the box grown by a tenth of the tile on each side still fits.
    Bounds grown{s.label.box.minX - 2.9, s.label.box.minY - 2.9, s.label.box.maxX + 2.9, s.label.box.maxY + 2.9};
    EXPECT_TRUE(LabelBoxFitter::Fits(s.region, grown));
  }
  ASSERT_EQ(tileSides.size(), 1u);
  EXPECT_DOUBLE_EQ(*tileSides.begin(), 22.627);  // 2^(9/2), the step below 24, on the written thousandths
  EXPECT_EQ(report.labelSizes, 2);

  // Thick outlines (10 units wide): the numbers keep clear of the strokes.
  options.lineHalfWidth = 5.0;
  for (const ArtworkShape& s : ArtworkBuilder::Build(shapes, {}, options).shapes) {
    if (s.fill.color == kGreen) continue;
    EXPECT_NEAR(s.label.Side(), 16.0, 1e-9);  // 30 - 2 x 5 = 20, the step below
    Bounds grown{s.label.box.minX - 5, s.label.box.minY - 5, s.label.box.maxX + 5, s.label.box.maxY + 5};
    EXPECT_TRUE(LabelBoxFitter::Fits(s.region, grown));
  }
}

}  // namespace
}  // namespace artwork
