// Procedural artworks for the sample catalogue: a style and an integer key give the
// same picture every time, on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/artwork-maker/artwork_builder.h"

namespace artgen {

enum class Style { StainedGlass, Mandala, Landscape, Tiles, Mosaic };

struct GeneratedArtwork {
  artwork::ArtworkDocument document;
  artwork::BuildReport report;
  std::string title;
};

class ArtworkGenerator {
 public:
  static std::optional<Style> ParseStyle(const std::string& name);
  static const char* StyleName(Style style);
  static std::vector<Style> AllStyles();
  // variant: a style's own choice (see each style); -1 lets the key choose.
  static GeneratedArtwork Generate(Style style, uint64_t key, int variant = -1);
  // The build options generated pictures are made with.
  static artwork::BuildOptions Options();
};

}  // namespace artgen
