// numbrush-artwork-corpus-report [CORPUS_DIR]
// Converts every SVG of a corpus folder (default ../shared/corpus) and reports, per
// file and in total: whether it converts and loads cleanly, the palette size, the
// markers below the game's minimum label size, and the conversion time. Writes nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artwork-maker/artwork_checker.h"
#include "tools/artwork-maker/lib/artwork_builder.h"
#include "tools/artwork-maker/lib/artwork_writer.h"
#include "tools/artwork-maker/lib/text_file.h"
#include "tools/artwork-maker/svg_importer.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("../shared/corpus");
  if (!fs::is_directory(folder)) {
    std::fprintf(stderr, "numbrush-artwork-corpus-report: no folder %s\n", folder.c_str());
    return 2;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  int converted = 0, withSmall = 0, smallTotal = 0;
  std::vector<int> palettes;
  std::vector<double> times;
  std::printf("%-44s %6s %7s %7s %5s %6s %8s  %s\n", "file", "shapes", "regions", "palette", "small", "ms", "status", "");
  for (const fs::path& path : files) {
    auto text = artwork::TextFile::Read(path.string());
    auto start = std::chrono::steady_clock::now();
    artwork::ImportResult imported = text ? artwork::SvgImporter::Import(*text) : artwork::ImportResult{};
    std::string status = "ok", detail;
    artwork::BuildReport report;
    artwork::CheckReport check;
    if (!imported.ok) {
      status = "failed";
      detail = text ? imported.error : "unreadable";
    } else {
      artwork::BuildOptions options;
      options.planar.minRegionArea = 4.0;
      options.planar.minRegionWidth = 0.6;
      int strokes = static_cast<int>(imported.strokes.size());
      artwork::ArtworkDocument doc =
          artwork::ArtworkBuilder::Build(std::move(imported.shapes), std::move(imported.gradients), options, &report);
      doc.extraLines = std::move(imported.strokes);
      check = artwork::ArtworkChecker::Check(artwork::ArtworkWriter::Write(doc), false);
      if (doc.shapes.empty()) {
        status = "failed";
        detail = "no region left";
      } else if (!check.Ok()) {
        status = "bad";
        detail = check.problems[0];
      }
      if (strokes) detail += (detail.empty() ? "" : "; ") + std::to_string(strokes) + " strokes kept as line art";
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (status == "ok") {
      ++converted;
      palettes.push_back(report.paletteSize);
      times.push_back(ms);
      if (report.smallLabels > 0) ++withSmall;
      smallTotal += report.smallLabels;
    }
    std::printf("%-44s %6d %7d %7d %5d %6.0f %8s  %s\n", path.filename().c_str(), report.inputShapes, report.shapes,
                report.paletteSize, report.smallLabels, ms, status.c_str(), detail.c_str());
  }
  std::sort(palettes.begin(), palettes.end());
  std::sort(times.begin(), times.end());
  std::printf("\n%d of %zu files convert and load cleanly\n", converted, files.size());
  if (!palettes.empty()) {
    std::printf("palette size: min %d, median %d, max %d\n", palettes.front(), palettes[palettes.size() / 2], palettes.back());
    std::printf("conversion time: median %.0f ms, max %.0f ms\n", times[times.size() / 2], times.back());
  }
  std::printf("markers below the minimum label size (0.7 units): %d in %d files\n", smallTotal, withSmall);
  return 0;
}
