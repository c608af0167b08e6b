// numbrush-artwork-corpus-report [--catalogue] [DIR]
// Converts every SVG of a corpus folder (default ../shared/corpus) twice, with the rules
// before the fillable-region work (no clipping, regions 0.6 units wide, outlines kept as
// regions, labels as large as fits) and with the current ones, and reports per file and
// in total: whether it converts and loads cleanly, regions before and after, numbered
// regions under the fillable radius, palette sizes, outline shapes turned into line art,
// label sizes and the conversion time. With --catalogue, DIR is a catalogue folder whose
// svg/ files are measured as they stand. Writes nothing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/artwork-maker/artwork_checker.h"
#include "app/artwork-maker/artwork_builder.h"
#include "app/artwork-maker/artwork_writer.h"
#include "app/artwork-maker/pole_search.h"
#include "app/artwork-maker/text_file.h"
#include "app/artwork-maker/svg_importer.h"

namespace {

namespace fs = std::filesystem;

// The outcome of one pass over one file. When the import fails, detail holds its error and the
// report and time keep their zero defaults. Measure leaves ms at zero because it does no
// conversion.
struct Run {
  bool ok = false;
  int pastFrame = 0;  // shapes or strokes drawn past the view box (told apart from failures)
  std::string detail;
  artwork::BuildReport report;
  double ms = 0.0;
};

// The rules the maker had before regions were held to the fillable radius.
artwork::BuildOptions BeforeOptions() {
  // Starting from the current options and changing only these four settings keeps the two runs
  // comparable: a difference between the before and after columns comes from these rules alone.
  artwork::BuildOptions options = artwork::SvgImporter::IllustrationOptions();
  options.frame.reset();
  options.fillableRadius = 0.0;
  options.outlineHalfWidth = 0.0;
  options.evenLabels = false;
  return options;
}

// Runs the whole chain for one set of options. It imports the text anew on each call, because the
// conversion takes the imported shapes over by move and a second run could not reuse them.
Run Convert(const std::string& text, const artwork::BuildOptions& options) {
  Run run;
  auto start = std::chrono::steady_clock::now();
  artwork::ImportResult imported = artwork::SvgImporter::Import(text);
  if (!imported.ok) {
    run.detail = imported.error;
    return run;
  }
  artwork::ArtworkDocument doc = artwork::SvgImporter::Convert(std::move(imported), options, true, &run.report);
  // The check reads the written text, not the document in memory, so trouble that comes from
  // writing, such as rounded coordinates, counts too. The measured time therefore covers import,
  // conversion, writing and checking, but not reading the file.
  artwork::CheckReport check = artwork::ArtworkChecker::Check(artwork::ArtworkWriter::Write(doc), false);
  run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.pastFrame = check.pastFrame;
  // Drawing past the view box adds one entry to the problems, however many shapes do it, and is
  // not a failure here. With pastFrame 3 and two problems, one real problem is left. The
  // subtraction relies on that entry being there whenever pastFrame is above zero.
  size_t problems = check.problems.size() - (check.pastFrame > 0 ? 1 : 0);
  if (doc.shapes.empty()) {
    run.detail = "no region left";
  } else if (problems > 0) {
    run.detail = check.problems[0];
  } else {
    run.ok = true;
  }
  return run;
}

// A catalogue's artwork measured as written: its filled shapes (regions and line art),
// numbered regions (those a marker follows) and their smallest inside circle, palette
// and label sizes, read back through the importer with no margin, so nothing moves.
Run Measure(const std::string& text, bool special) {
  Run run;
  artwork::ImportOptions as{512.0, 0.0, 0.05};
  artwork::ImportResult imported = artwork::SvgImporter::Import(text, as);
  if (!imported.ok) {
    run.detail = imported.error;
    return run;
  }
  artwork::CheckReport check = artwork::ArtworkChecker::Check(text, special);
  run.report.inputShapes = static_cast<int>(imported.shapes.size());
  std::vector<long long> sizes;
  bool first = true;
  for (size_t i = 0; i < imported.shapes.size(); ++i) {
    const artwork::LayeredShape& shape = imported.shapes[i];
    // A marker is known by its opaque magenta fill alone. It is measured for its label size and
    // then skipped, so it does not count as a shape.
    bool marker = shape.fill.color.ApproximatelyEquals(engine::Color(1, 0, 1, 1));
    if (marker) {
      artwork::Bounds b = artwork::BoundsOf(shape.region);
      // Widths become whole hundredths so that nearly equal boxes count as one size: 12.336 and
      // 12.344 both give 1234.
      sizes.push_back(std::llround(b.Width() * 100.0));
      continue;
    }
    ++run.report.shapes;
    // The marker must come directly after its region in the list. The bounds test comes first, so
    // the last shape is not compared with one past the end.
    bool numbered = i + 1 < imported.shapes.size() &&
                    imported.shapes[i + 1].fill.color.ApproximatelyEquals(engine::Color(1, 0, 1, 1));
    if (!numbered) continue;
    ++run.report.numbered;
    artwork::Pole pole = artwork::PoleSearch::Find(shape.region, 0.01);
    if (pole.distance < artwork::kFillableRadius) ++run.report.underRadius;
    // The flag takes the first radius whatever the field held before; a plain minimum against a
    // starting zero would stay at zero.
    if (first || pole.distance < run.report.smallestRadius) run.report.smallestRadius = pole.distance;
    first = false;
  }
  std::sort(sizes.begin(), sizes.end());
  // unique only drops equal neighbours, so the sort has to come first: 1600, 1200, 1600 becomes
  // 1200, 1600, 1600 and counts as two sizes.
  run.report.labelSizes = static_cast<int>(std::unique(sizes.begin(), sizes.end()) - sizes.begin());
  run.report.paletteSize = check.colors;
  run.pastFrame = check.pastFrame;
  // The file passes when its only problem is the past-the-frame entry: none allowed with pastFrame
  // 0, exactly one with pastFrame 4.
  run.ok = check.problems.size() == (check.pastFrame > 0 ? 1u : 0u);
  if (!check.Ok()) run.detail = check.problems[0];
  return run;
}

// Sums up the runs of one column of the report. The vectors keep one value per passing file, since
// a median needs them all, while the counters separate files from the regions or shapes in them.
struct Totals {
  int converted = 0, withUnder = 0, underTotal = 0, outlineFiles = 0, outlineShapes = 0, clippedFiles = 0,
      pastFrameFiles = 0;
  std::vector<int> palettes, regions, labelSizes;
  std::vector<double> times;
  void Add(const Run& run) {
    // A failed run is left out entirely, as its zeros would pull down the minimums and medians. It
    // shows only as the gap between converted and the number of files.
    if (!run.ok) return;
    ++converted;
    palettes.push_back(run.report.paletteSize);
    regions.push_back(run.report.numbered);
    labelSizes.push_back(run.report.labelSizes);
    times.push_back(run.ms);
    if (run.report.underRadius > 0) ++withUnder;
    underTotal += run.report.underRadius;
    if (run.report.outlineShapes > 0) ++outlineFiles;
    outlineShapes += run.report.outlineShapes;
    if (run.report.clipped + run.report.outside > 0) ++clippedFiles;
    if (run.pastFrame > 0) ++pastFrameFiles;
  }
};

// Takes a copy because sorting reorders it. An even count gives the upper of the two middle
// values, so 4, 8, 10, 20 gives 10, and an empty list gives zero.
template <typename T>
T Median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
// The empty test is needed here and in Smallest, because the library search returns the end
// iterator for an empty list and that must not be dereferenced.
template <typename T>
T Largest(const std::vector<T>& v) {
  return v.empty() ? T{} : *std::max_element(v.begin(), v.end());
}
template <typename T>
T Smallest(const std::vector<T>& v) {
  return v.empty() ? T{} : *std::min_element(v.begin(), v.end());
}

// files counts every .svg found, unreadable ones included. times is false for a catalogue, where
// no conversion is timed.
void PrintTotals(const char* title, const Totals& t, size_t files, bool times) {
  std::printf("%s: %d of %zu files convert and load cleanly\n", title, t.converted, files);
  std::printf("  numbered regions per file: min %d, median %d, max %d\n", Smallest(t.regions), Median(t.regions),
              Largest(t.regions));
  std::printf("  palette size: min %d, median %d, max %d\n", Smallest(t.palettes), Median(t.palettes), Largest(t.palettes));
  std::printf("  label sizes per file: median %d, max %d\n", Median(t.labelSizes), Largest(t.labelSizes));
  std::printf("  files with a numbered region under the fillable radius (%.3f units): %d (%d regions)\n",
              artwork::kFillableRadius, t.withUnder, t.underTotal);
  std::printf("  outline shapes turned into line art: %d in %d files\n", t.outlineShapes, t.outlineFiles);
  std::printf("  files drawing past the view box: %d; files whose source was cut at the frame: %d\n", t.pastFrameFiles,
              t.clippedFiles);
  if (times) std::printf("  conversion time: median %.0f ms, max %.0f ms\n", Median(t.times), Largest(t.times));
}

}  // namespace

int main(int argc, char** argv) {
  bool catalogue = false;
  fs::path folder = "../shared/corpus";
  // The flag and the folder may come in either order. Whatever is not the flag is taken as the
  // folder, and the last one given wins.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--catalogue") == 0) catalogue = true;
    else folder = argv[i];
  }
  fs::path svgFolder = catalogue ? folder / "svg" : folder;
  if (!fs::is_directory(svgFolder)) {
    std::fprintf(stderr, "numbrush-artwork-corpus-report: no folder %s\n", svgFolder.c_str());
    return 2;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(svgFolder))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  // Directory iteration has no set order; sorting keeps the rows of two reports in step so they
  // can be compared.
  std::sort(files.begin(), files.end());
  Totals before, after;
  if (catalogue)
    std::printf("%-40s %7s %8s %7s %6s %6s %7s  %s\n", "file", "shapes", "numbered", "palette", "under", "labels",
                "outside", "status");
  else
    std::printf("%-40s %6s %15s %11s %11s %9s %6s %6s %6s  %s\n", "file", "shapes", "regions bef/aft", "palette b/a",
                "under b/a", "past b/a", "lines", "labels", "ms", "status");
  for (const fs::path& path : files) {
    // An unreadable file gets a row but no Run, so it lowers the share of clean files without
    // touching the other totals.
    auto text = artwork::TextFile::Read(path.string());
    if (!text) {
      std::printf("%-40s unreadable\n", path.filename().c_str());
      continue;
    }
    if (catalogue) {
      Run run = Measure(*text, path.filename().string().find("_special") != std::string::npos);
      after.Add(run);
      std::printf("%-40s %7d %8d %7d %6d %6d %7d  %s %s\n", path.filename().c_str(), run.report.shapes,
                  run.report.numbered, run.report.paletteSize, run.report.underRadius, run.report.labelSizes,
                  run.pastFrame, run.ok ? "ok" : "bad", run.detail.c_str());
      continue;
    }
    Run old = Convert(*text, BeforeOptions());
    Run now = Convert(*text, artwork::SvgImporter::IllustrationOptions());
    before.Add(old);
    after.Add(now);
    // Input shapes, line art, label sizes, time and status come from the current rules only. A
    // failure under the old rules shows up just in the "before" totals.
    std::printf("%-40s %6d %7d/%-7d %5d/%-5d %5d/%-5d %4d/%-4d %6d %6d %6.0f  %s %s\n", path.filename().c_str(),
                now.report.inputShapes, old.report.numbered, now.report.numbered, old.report.paletteSize,
                now.report.paletteSize, old.report.underRadius, now.report.underRadius, old.pastFrame, now.pastFrame,
                now.report.outlineShapes, now.report.labelSizes, now.ms, now.ok ? "ok" : "failed", now.detail.c_str());
  }
  std::printf("\n");
  if (!catalogue) PrintTotals("before", before, files.size(), true);
  PrintTotals(catalogue ? "catalogue" : "after", after, files.size(), !catalogue);
  // Files that fail do not change the exit code; it is 2 only when the folder is missing.
  return 0;
}
