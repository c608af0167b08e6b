/*
 * Builds a small artwork in memory, writes it as SVG text and hands that text to the checker, so
 * writer and checker are held to the same layout. Hand-written SVG strings then each break one
 * rule of that layout. The importer tests start from drawings instead, and one follows them
 * through builder, writer and checker. The tests share only two helpers and no state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/image_codec.h"
#include "app/artwork-maker/artwork_checker.h"
#include "app/artwork-maker/artwork_builder.h"
#include "app/artwork-maker/artwork_writer.h"
#include "engine/core/base64.h"
#include "app/artwork-maker/svg_importer.h"

namespace artwork {
namespace {

// Three squares on the 512 canvas: one covers it all, one spans 100 to 220 and a black one 300 to
// 380, so the small ones lie inside the first and never touch each other. The tests expect two
// numbered shapes from these three, so a change here changes their counts.
ArtworkDocument SmallArtwork() {
  auto square = [](double x, double y, double side, engine::Color c) {
    LayeredShape s;
    s.region.rings.push_back({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
    s.fill.color = c;
    return s;
  };
  return ArtworkBuilder::Build({square(0, 0, 512, {0.9f, 0.8f, 0.3f}), square(100, 100, 120, {0.2f, 0.4f, 0.8f}),
                                square(300, 300, 80, engine::Color::Black())},
                               {}, {});
}

// The index counts from 0, so 2 gives the third line. The text must hold at least that many line
// breaks.
std::string Line(const std::string& text, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  // On a last line without a line break, find gives npos; the huge length that results is cut to
  // the end of the text by substr.
  return text.substr(start, text.find('\n', start) - start);
}

TEST(ArtworkFileTest, WrittenArtworksLoadCleanly) {
  std::string svg = ArtworkWriter::Write(SmallArtwork());
  EXPECT_NE(Line(svg, 1).find("viewBox=\"0 0 512 512\""), std::string::npos);
  CheckReport report = ArtworkChecker::Check(svg, false);
  EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems[0]);
  EXPECT_EQ(report.numberedShapes, 2);
  EXPECT_EQ(report.markers, 2);
}

TEST(ArtworkFileTest, SpecialArtworkCarriesItsPictureOnTheThirdLine) {
  ArtworkDocument doc = SmallArtwork();
  // One flat grey of three bytes per pixel, which must agree with the 512, 512, 3 passed to the
  // encoder.
  std::vector<uint8_t> rgb(512 * 512 * 3, 200);
  std::vector<uint8_t> png = engine::ImageCodec::EncodePng(rgb, 512, 512, 3);
  doc.pictureDataAddress = "data:image/png;base64," + engine::Base64::Encode(png);
  std::string svg = ArtworkWriter::Write(doc);
  // The game's reading: the third line, after its first comma, up to the next quote.
  std::string third = Line(svg, 2);
  // The comma that closes the "base64," prefix has to be the first on this line: an earlier
  // attribute value with a comma would shift the cut and spoil the decoded bytes.
  std::string data = third.substr(third.find(',') + 1);
  data = data.substr(0, data.find('"'));
  auto decoded = engine::Base64::Decode(data);
  // Stops here on a failed decode, because the next line dereferences the result.
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, png);
  CheckReport report = ArtworkChecker::Check(svg, true);
  EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems[0]);
  EXPECT_FALSE(ArtworkChecker::Check(svg, false).Ok());  // read as ordinary, the layers are off
}

TEST(ArtworkFileTest, CheckerCatchesWhatTheGameCannotLoad) {
  const std::string head = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n";
  const std::string lines = "<g><path fill=\"none\" stroke=\"#000\" d=\"M0 0L10 0L10 10Z\"/></g>\n</svg>\n";
  // The shape covers 0 to 50 both ways and the marker 20 to 30, so the pair is valid and each case
  // is wrong only in the way its name says.
  const std::string shape = "<path fill=\"#336699\" d=\"M0 0L50 0L50 50L0 50Z\"/>";
  const std::string marker = "<rect fill=\"#FF00FF\" x=\"20\" y=\"20\" width=\"10\" height=\"10\"/>";
  struct Case {
    const char* name;
    std::string svg;
    const char* problem;
  };
  // The marker placed outside starts at 60, past the shape's edge at 50. The one-layer case leaves
  // out the group of lines, so the svg element has a single child.
  const Case cases[] = {
      {"marker first", head + "<g><g>" + marker + shape + "</g></g>\n" + lines, "first shape"},
      {"no marker", head + "<g><g>" + shape + "</g></g>\n" + lines, "no marker"},
      {"two markers", head + "<g><g>" + shape + marker + marker + "</g></g>\n" + lines, "more than one"},
      {"marker outside", head + "<g><g>" + shape + "<rect fill=\"#FF00FF\" x=\"60\" y=\"60\" width=\"5\" height=\"5\"/></g></g>\n" + lines,
       "outside"},
      {"marker in another group", head + "<g><g>" + shape + "</g><g>" + marker + "</g></g>\n" + lines, "no marker"},
      {"one layer", head + "<g><g>" + shape + marker + "</g></g>\n</svg>\n", "children"},
      {"viewBox with commas",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0,0,100,100\">\n<g><g>" + shape + marker + "</g></g>\n" + lines,
       "viewBox"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckReport report = ArtworkChecker::Check(c.svg, false);
    ASSERT_FALSE(report.Ok());
    bool found = false;
    // One fault may raise several messages, so the expected fragment may stand in any of them.
    for (const std::string& p : report.problems) found = found || p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << report.problems[0];
  }
}

TEST(SvgImporterTest, BakesEnclosingTransformsAndFitsTheCanvas) {
  // A 10 x 10 square inside two translating groups of a 100-wide drawing lands at
  // (60, 70)-(70, 80) in drawing units, i.e. scaled by (512 - 16) / 100 and offset by 8.
  const char* svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
      "<g transform=\"translate(50 50)\"><g transform=\"translate(10 20)\"><rect width=\"10\" height=\"10\" fill=\"#123456\"/></g></g>"
      "</svg>";
  ImportResult r = SvgImporter::Import(svg);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.shapes.size(), 1u);
  Bounds b = BoundsOf(r.shapes[0].region);
  // (512 - 16) / 100 = 4.96, so the left edge is 8 + 60 x 4.96 = 305.6 and the top edge 8 + 70 x
  // 4.96 = 355.2.
  const double s = 4.96;
  EXPECT_NEAR(b.minX, 8 + 60 * s, 0.01);
  EXPECT_NEAR(b.minY, 8 + 70 * s, 0.01);
  EXPECT_NEAR(b.maxX, 8 + 70 * s, 0.01);
  // Import reports failure through ok both for text that is no SVG and for a valid drawing without
  // shapes.
  EXPECT_FALSE(SvgImporter::Import("not svg at all").ok);
  EXPECT_FALSE(SvgImporter::Import("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"></svg>").ok);
}

TEST(SvgImporterTest, GradientsAreFlattenedToTheirMeanOrKept) {
  const char* svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><defs><linearGradient id=\"g\">"
      "<stop offset=\"0\" stop-color=\"#ff0000\"/><stop offset=\"1\" stop-color=\"#0000ff\"/></linearGradient></defs>"
      "<rect width=\"100\" height=\"100\" fill=\"url(#g)\"/></svg>";
  for (bool keep : {false, true}) {
    ImportResult r = SvgImporter::Import(svg);
    ASSERT_TRUE(r.ok) << r.error;
    BuildOptions options;
    options.keepGradients = keep;
    ArtworkDocument doc = ArtworkBuilder::Build(r.shapes, r.gradients, options);
    ASSERT_EQ(doc.shapes.size(), 1u);
    EXPECT_EQ(doc.shapes[0].fill.IsGradient(), keep);
    // Red and blue stops average to 0.5 in both channels. The plain colour holds this mean even
    // when the gradient is kept.
    EXPECT_NEAR(doc.shapes[0].fill.color.r, 0.5f, 0.01f);
    EXPECT_NEAR(doc.shapes[0].fill.color.b, 0.5f, 0.01f);
    std::string out = ArtworkWriter::Write(doc);
    CheckReport report = ArtworkChecker::Check(out, false);
    EXPECT_TRUE(report.Ok()) << (report.problems.empty() ? "" : report.problems[0]);
  }
}

}  // namespace
}  // namespace artwork
