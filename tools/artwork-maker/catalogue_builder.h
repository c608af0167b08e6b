// Builds a catalogue folder (docs/catalogue-format.md) from a catalogue list: categories
// of the three kinds with their artworks, stories in order, daily artworks with dates.
// Each artwork comes from the procedural generator or from an SVG file converted by
// the artwork maker; every file written is checked the way the game reads it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace artwork {

struct CatalogueBuildResult {
  bool ok = false;
  std::vector<std::string> errors;  // list problems, conversion failures, check failures
  int artworks = 0;
  int categories = 0;
};

class CatalogueBuilder {
 public:
  // progress(done, total, name) is called before each artwork and once at the end.
  using Progress = std::function<void(int, int, const std::string&)>;
  static CatalogueBuildResult Build(const std::string& listPath, const std::string& outFolder, const Progress& progress);
};

}  // namespace artwork
