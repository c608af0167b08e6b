// Converts the small files of the shared SVG corpus and checks each result as the
// game reads it. Skipped when the corpus is not beside the repository.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/artwork-maker/artwork_checker.h"
#include "app/artwork-maker/artwork_builder.h"
#include "app/artwork-maker/artwork_writer.h"
#include "app/artwork-maker/text_file.h"
#include "app/artwork-maker/svg_importer.h"

namespace artwork {
namespace {

namespace fs = std::filesystem;

TEST(CorpusTest, SmallCorpusFilesConvertIntoLoadableArtworks) {
  fs::path corpus = fs::path(NUMBRUSH_SOURCE_DIR) / ".." / "shared" / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no SVG corpus at " << corpus.string();
  // A sample of small files keeps the suite fast; numbrush-artwork-corpus-report
  // converts the whole corpus.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(corpus))
    if (entry.path().extension() == ".svg" && entry.file_size() <= 5000) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.size() > 24) files.resize(24);
  int tried = 0, converted = 0;
  for (const fs::path& path : files) {
    auto text = TextFile::Read(path.string());
    ASSERT_TRUE(text.has_value());
    ++tried;
    ImportResult imported = SvgImporter::Import(*text);
    if (!imported.ok) continue;
    BuildOptions options;
    options.planar.minRegionArea = 4.0;
    options.planar.minRegionWidth = 0.6;
    ArtworkDocument doc = ArtworkBuilder::Build(std::move(imported.shapes), std::move(imported.gradients), options);
    if (doc.shapes.empty()) continue;
    CheckReport check = ArtworkChecker::Check(ArtworkWriter::Write(doc), false);
    EXPECT_TRUE(check.Ok()) << path.filename().string() << ": " << check.problems[0];
    ++converted;
  }
  ASSERT_GT(tried, 0);
  EXPECT_GE(converted * 10, tried * 9) << converted << " of " << tried << " converted";
}

}  // namespace
}  // namespace artwork
