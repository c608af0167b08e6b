// Every drawing of the shared corpus parses and tessellates without error, with sound
// output (indices in range, finite vertices). Skipped when the corpus is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/vector/svg_parser.h"
#include "engine/vector/tessellator.h"

namespace {

using namespace engine::vector;

TEST(VectorCorpus, EveryDrawingParsesAndTessellates) {
  // The corpus is looked up beside the source directory, not inside it, so a checkout without that
  // sibling directory skips the test.
  std::filesystem::path corpus = std::filesystem::path(NUMBRUSH_SOURCE_DIR) / ".." / "shared" / "corpus";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus << "; corpus checks skipped";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    if (entry.path().extension() == ".svg") files.push_back(entry.path());
  // Directory iteration has no defined order; sorting makes runs and their printed warnings
  // comparable.
  std::sort(files.begin(), files.end());
  // A corpus directory that exists but holds no drawings is a failure, unlike an absent one.
  ASSERT_FALSE(files.empty());
  const TessellationOptions high{TessellationOptions::kNoLimit, 0.05f, TessellationOptions::kNoLimit, 0.05f};
  for (const auto& file : files) {
    // Binary mode hands the parser the bytes as stored, without newline translation.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ParseResult r = SvgParser::Parse(text.str());
    ASSERT_TRUE(r.scene) << file.filename() << ": " << r.error;
    // Warnings are printed for the reader and do not fail the test.
    for (const auto& w : r.warnings) std::cout << "[corpus] " << file.filename().string() << ": " << w << "\n";
    auto geometry = Tessellator::TessellateScene(r.scene->scene, high);
    for (const auto& g : geometry) {
      // A failed assertion ends the whole test, so drawings later in the order are then not
      // checked.
      for (uint32_t i : g.indices) ASSERT_LT(i, g.vertices.size()) << file.filename();
      for (const auto& v : g.vertices) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << file.filename();
    }
  }
}

}  // namespace
