// Photos of known content through the whole import: the regions and colours that come
// out, every numbered region fillable by the maker's rule, the detail steps, WebP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/import/ArtworkImport.h"
#include "tests/app/import/test_pictures.h"

namespace {

ArtworkImport::Outcome Import(const std::vector<uint8_t>& bytes, ArtworkImport::Detail detail = ArtworkImport::Detail::Medium) {
  return ArtworkImport::Run(bytes, detail);
}

// The colours of the numbered regions, as 0-255 triples.
std::vector<Rgb> RegionColours(const ArtworkImport::Outcome& outcome) {
  std::vector<Rgb> colours;
  for (const artwork::ArtworkShape& shape : outcome.document.shapes) {
    if (!shape.numbered) continue;
    // Clamping first keeps a channel slightly outside 0 to 1 from wrapping round in the byte; 0.5
    // gives 127.5, which rounds to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    colours.push_back({byte(shape.fill.color.r), byte(shape.fill.color.g), byte(shape.fill.color.b)});
  }
  return colours;
}

// The tolerance holds for each channel on its own: 200 matches 210 but not 211. It must stay well
// below the distance between the expected colours, or a region could match the wrong one.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 10) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

int NumberedRegions(const ArtworkImport::Outcome& outcome) {
  return static_cast<int>(std::count_if(outcome.document.shapes.begin(), outcome.document.shapes.end(),
                                        [](const artwork::ArtworkShape& s) { return s.numbered; }));
}

}  // namespace

// Runs pictures with known regions through the import and checks the colours both ways: each
// region must be near an expected colour, and each expected colour must be met. The discs give
// four regions, not three, because they do not touch each other or the edge, which leaves the
// ground as one connected region.
TEST(PhotoImport, FlatPicturesGiveTheirRegionsAndColoursBack) {
  const std::vector<Rgb> stripes = {{200, 40, 40}, {40, 150, 70}, {40, 70, 200}, {240, 200, 40}};
  const std::vector<Rgb> discs = {{200, 30, 30}, {30, 120, 200}, {250, 190, 20}};
  struct Case {
    const char* name;
    TestPicture picture;
    std::vector<Rgb> expected;  // every colour of a numbered region, each near one of these and each met
    int regions;
  } cases[] = {
      {"stripes", Stripes(stripes), stripes, 4},
      {"discs", Discs({{90, 90}, {270, 90}, {180, 260}}, discs),
       {{245, 242, 235}, discs[0], discs[1], discs[2]}, 4},
  };
  for (const Case& c : cases) {
    // The WebP is encoded without loss, so both files hold the same pixels and must meet the same
    // expectations.
    for (bool webp : {false, true}) {
      ArtworkImport::Outcome outcome = Import(webp ? c.picture.WebP() : c.picture.Png());
      SCOPED_TRACE(std::string(c.name) + (webp ? " (WebP)" : " (PNG)"));
      ASSERT_TRUE(outcome.ok) << outcome.message;
      EXPECT_EQ(outcome.kind, ArtworkImport::Kind::Photo);
      EXPECT_EQ(NumberedRegions(outcome), c.regions);
      EXPECT_EQ(outcome.colors, static_cast<int>(c.expected.size()));
      // Indexes of the expected colours found so far. A set counts a colour once, so two regions
      // of one colour cannot hide that another is missing.
      std::set<size_t> met;
      for (const Rgb& colour : RegionColours(outcome)) {
        auto at = std::find_if(c.expected.begin(), c.expected.end(), [&](const Rgb& e) { return Near(colour, e); });
        ASSERT_NE(at, c.expected.end()) << "a region coloured " << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
        met.insert(static_cast<size_t>(at - c.expected.begin()));
      }
      EXPECT_EQ(met.size(), c.expected.size());
      EXPECT_EQ(outcome.underRadius, 0);
      // The preview is a square of three bytes per pixel, whatever the shape of the photo.
      EXPECT_EQ(outcome.previewRgb.size(), static_cast<size_t>(ArtworkImport::kPreviewSide * ArtworkImport::kPreviewSide * 3));
    }
  }
}

TEST(PhotoImport, AGradientBecomesBandsOfItsOwnColoursInOrder) {
  ArtworkImport::Outcome outcome = Import(Gradient().Png());
  ASSERT_TRUE(outcome.ok) << outcome.message;
  int bands = NumberedRegions(outcome);
  EXPECT_GE(bands, 4);
  // Each band has a colour of its own, so the detail's limit on colours limits the bands too.
  EXPECT_LE(bands, ArtworkImport::RuleOf(ArtworkImport::Detail::Medium).colors);
  EXPECT_EQ(outcome.underRadius, 0);
  // Bands left to right get bluer-to-yellower: the red channel grows with the band's
  // middle x.
  std::vector<std::pair<double, float>> byX;
  for (const artwork::ArtworkShape& s : outcome.document.shapes) {
    if (!s.numbered) continue;
    // Starts from extremes beyond any coordinate, so the first point sets both ends.
    double minX = 1e9, maxX = -1e9;
    for (const auto& ring : s.region.rings)
      for (const auto& p : ring) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    // The middle of the band's extent stands for its place: a band from x = 96 to 192 sorts at
    // 144.
    byX.push_back({(minX + maxX) / 2, s.fill.color.r});
  }
  std::sort(byX.begin(), byX.end());
  // Strictly greater, because the red channel climbs from 20 to 250 across the picture; two
  // neighbours with equal red would mean one band was split in two.
  for (size_t i = 1; i < byX.size(); ++i) EXPECT_GT(byX[i].second, byX[i - 1].second) << "band " << i;
}

TEST(PhotoImport, MoreDetailGivesMoreRegionsWithinEachDetailsBounds) {
  std::vector<uint8_t> png = Waves().Png();
  // Starting at zero makes the first detail prove that it gives at least one region; each later
  // one must then beat the one before.
  int previous = 0;
  for (ArtworkImport::Detail detail : {ArtworkImport::Detail::Simple, ArtworkImport::Detail::Medium, ArtworkImport::Detail::Detailed}) {
    ArtworkImport::Outcome outcome = Import(png, detail);
    SCOPED_TRACE(ArtworkImport::DetailName(detail));
    ASSERT_TRUE(outcome.ok) << outcome.message;
    ArtworkImport::DetailRule rule = ArtworkImport::RuleOf(detail);
    EXPECT_GT(outcome.regions, previous);
    EXPECT_LE(outcome.regions, rule.maxRegions);
    EXPECT_LE(outcome.colors, rule.colors);
    EXPECT_EQ(outcome.underRadius, 0);
    previous = outcome.regions;
  }
}

TEST(PhotoImport, CancelStopsWithoutAResult) {
  ArtworkImport::Progress progress;
  // Set before the run starts, so the outcome does not depend on timing and no second thread is
  // needed.
  progress.cancel = true;
  ArtworkImport::Outcome outcome = ArtworkImport::Run(Waves().Png(), ArtworkImport::Detail::Medium, &progress);
  EXPECT_FALSE(outcome.ok);
  // A cancelled run is marked as such, which sets it apart from a photo that failed to import;
  // both have ok false.
  EXPECT_TRUE(outcome.cancelled);
}
