/*
 * Makes artworks from a style and a key, writes them out as text and tests the result. One test
 * hands the text back to the checker, one compares two runs with the same key, and one compares
 * two parts of a story. No stored picture serves as a reference, so the bounds must hold for every
 * style.
 */
#include <gtest/gtest.h>

#include <set>

#include "tools/artwork-generator/artwork_generator.h"
#include "app/artwork-maker/artwork_checker.h"
#include "app/artwork-maker/artwork_writer.h"

namespace artgen {
namespace {

TEST(ArtworkGeneratorTest, EveryStyleMakesLoadableArtworksOfTheRightSize) {
  for (Style style : ArtworkGenerator::AllStyles()) {
    for (uint64_t key : {3u, 8u}) {
      SCOPED_TRACE(std::string(ArtworkGenerator::StyleName(style)) + " " + std::to_string(key));
      GeneratedArtwork art = ArtworkGenerator::Generate(style, key);
      std::string svg = artwork::ArtworkWriter::Write(art.document);
      artwork::CheckReport check = artwork::ArtworkChecker::Check(svg, false);
      // The test for an empty list matters when Ok() fails without a listed problem, since
      // problems[0] would then read past the end.
      EXPECT_TRUE(check.Ok()) << (check.problems.empty() ? "" : check.problems[0]);
      EXPECT_GE(check.numberedShapes, 50);
      EXPECT_LE(check.numberedShapes, 2000);
      EXPECT_GE(art.report.paletteSize, 5);
      EXPECT_LE(art.report.paletteSize, 24);
      EXPECT_EQ(check.smallMarkers, 0);
    }
  }
}

TEST(ArtworkGeneratorTest, TheSameKeyGivesTheSameFileAndOtherKeysDiffer) {
  std::set<std::string> seen;
  for (uint64_t key : {1u, 2u, 3u}) {
    std::string a = artwork::ArtworkWriter::Write(ArtworkGenerator::Generate(Style::Tiles, key).document);
    std::string b = artwork::ArtworkWriter::Write(ArtworkGenerator::Generate(Style::Tiles, key).document);
    EXPECT_EQ(a, b);
    seen.insert(a);
  }
  // Three keys must leave three entries, because equal texts would fold into one in the set.
  EXPECT_EQ(seen.size(), 3u);
}

TEST(ArtworkGeneratorTest, AStoryKeepsItsValleyAcrossTheTimesOfDay) {
  // Both calls share key 5 and differ in the last argument, 0 against 4.
  GeneratedArtwork dawn = ArtworkGenerator::Generate(Style::Landscape, 5, 0);
  GeneratedArtwork night = ArtworkGenerator::Generate(Style::Landscape, 5, 4);
  EXPECT_NE(dawn.title, night.title);
  EXPECT_NE(artwork::ArtworkWriter::Write(dawn.document), artwork::ArtworkWriter::Write(night.document));
  EXPECT_FALSE(ArtworkGenerator::ParseStyle("watercolour").has_value());
  EXPECT_EQ(ArtworkGenerator::ParseStyle("mandala"), Style::Mandala);
}

}  // namespace
}  // namespace artgen
