/*
 * Turns a style, a key and an optional variant into a finished artwork. Generate seeds one random
 * stream, lets the style draw a Composition from it, and hands the shapes and gradients to
 * ArtworkBuilder with the shared options adjusted to that composition. The line style is used
 * twice: its half width steers the build, and the whole style is stored in the document
 * afterwards.
 */
#include "tools/artwork-generator/artwork_generator.h"

#include "tools/artwork-generator/keyed_random.h"
#include "tools/artwork-generator/styles/landscape_style.h"
#include "tools/artwork-generator/styles/mandala_style.h"
#include "tools/artwork-generator/styles/mosaic_style.h"
#include "tools/artwork-generator/styles/stained_glass_style.h"
#include "tools/artwork-generator/styles/tile_style.h"

namespace artgen {

// Names must match exactly. The search runs over AllStyles, so a new style has to be added there
// and in StyleName before it can be parsed.
std::optional<Style> ArtworkGenerator::ParseStyle(const std::string& name) {
  for (Style s : AllStyles())
    if (name == StyleName(s)) return s;
  return std::nullopt;
}

const char* ArtworkGenerator::StyleName(Style style) {
  switch (style) {
    case Style::StainedGlass: return "stained-glass";
    case Style::Mandala: return "mandala";
    case Style::Landscape: return "landscape";
    case Style::Tiles: return "tiles";
    case Style::Mosaic: return "mosaic";
  }
  return "?";
}

std::vector<Style> ArtworkGenerator::AllStyles() {
  return {Style::StainedGlass, Style::Mandala, Style::Landscape, Style::Tiles, Style::Mosaic};
}

// These are base values; Generate replaces mergeTouching, the frame and the line half width for
// each picture.
artwork::BuildOptions ArtworkGenerator::Options() {
  artwork::BuildOptions options;
  options.maxColors = 24;
  options.mergeDistance = 1.0;
  options.planar.mergeTouching = false;
  options.planar.minRegionArea = 14.0;
  options.planar.minRegionWidth = 2.5;
  options.maxLabelSide = 40.0;
  options.simplifyTolerance = 0.2;
  options.decimals = 1;
  // Generated pictures draw no outlines as fills: a dark thin piece is a piece to colour.
  options.outlineHalfWidth = 0.0;
  return options;
}

GeneratedArtwork ArtworkGenerator::Generate(Style style, uint64_t key, int variant) {
  // The style takes part in the key, so one key gives unrelated pictures in two styles.
  KeyedRandom random(key * 4 + static_cast<uint64_t>(style) + 1);
  // A given variant takes no draw from the stream. If a key picks 7 by itself, asking for variant
  // 7 with that key starts the style one draw earlier, so the pictures can differ.
  int chosen = variant >= 0 ? variant : random.Int(0, 59);
  Composition c;
  switch (style) {
    case Style::StainedGlass: c = StainedGlassStyle::Generate(random, chosen); break;
    case Style::Mandala: c = MandalaStyle::Generate(random, chosen); break;
    // The key's choice of 0 to 59 folds evenly onto 0 to 4, twelve values each; a variant from the
    // caller is passed on unfolded.
    case Style::Landscape: c = LandscapeStyle::Generate(random, variant >= 0 ? variant : chosen % 5); break;
    case Style::Tiles: c = TileStyle::Generate(random, chosen); break;
    case Style::Mosaic: c = MosaicStyle::Generate(random, chosen); break;
  }
  artwork::BuildOptions options = Options();
  options.planar.mergeTouching = c.mergeTouching;
  options.frame = artwork::Bounds{0.0, 0.0, kCanvas, kCanvas};
  options.lineHalfWidth = c.lines.width / 2.0;
  GeneratedArtwork result;
  // Only the shapes and gradients are moved out of the composition, so its lines and title can
  // still be read below.
  result.document = artwork::ArtworkBuilder::Build(std::move(c.shapes), std::move(c.gradients), options, &result.report);
  result.document.lines = c.lines;
  result.title = c.title;
  return result;
}

}  // namespace artgen
