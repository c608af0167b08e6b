// numbrush-make-artwork IN.svg OUT_DIR [options]
// Turns a flat-colour SVG illustration into an artwork in the game's drawing
// conventions and writes, under OUT_DIR, svg/NAME.svg, pictures/NAME.png (line art on
// white), thumbs/NAME.png (coloured, small) and NAME.json (the catalogue record).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/artwork-maker/artwork_checker.h"
#include "app/artwork-maker/artwork_outputs.h"
#include "app/artwork-maker/artwork_builder.h"
#include "app/artwork-maker/artwork_writer.h"
#include "app/artwork-maker/text_file.h"
#include "app/artwork-maker/svg_importer.h"
#include "engine/core/application.h"

namespace {

// The defaults quoted here are plain text. The real ones come from IllustrationOptions and
// LineStyle, so a change there needs the same change here.
const char* kUsage =
    "usage: numbrush-make-artwork IN.svg OUT_DIR [options]\n"
    "  --name NAME           file name stem (default: the input's)\n"
    "  --id ID               record id, digits (default 1)\n"
    "  --description TEXT    the text shown on the coloring screen\n"
    "  --colors N            palette size after merging near colours (default 24, 0 = keep all)\n"
    "  --merge-distance D    CIEDE2000 below which colours always merge (default 2)\n"
    "  --min-region A        regions smaller than A square units join a neighbour (default 4)\n"
    "  --min-width W         regions narrower than W units join a neighbour (default 0.6)\n"
    "  --fillable-radius R   numbered regions whose inside circle has a smaller radius join a\n"
    "                        neighbour (default 0.512: 48 px on a 1080 px screen at the closest zoom)\n"
    "  --outline-width W     dark shapes at most W wide that trace others become line art\n"
    "                        (default 9, 0 = off)\n"
    "  --label-margin M      share of the label box kept free on each side (default 0.1)\n"
    "  --uneven-labels       every label as large as fits, no common sizes\n"
    "  --no-clip             keep what lies outside the drawing's view box\n"
    "  --gradients keep|flatten   keep gradient fills or use their mean colour (default flatten)\n"
    "  --line-width W        line-art stroke width in units of the 512 canvas (default 1)\n"
    "  --line-color #RRGGBB  line-art colour (default #303036)\n"
    "  --max-label S         largest number marker side (default 64, 0 = as large as fits)\n"
    "  --keep-touching       keep touching regions of one colour apart\n"
    "  --no-strokes          leave out the strokes of the drawing\n"
    "  --picture FILE        make a special artwork over this picture (PNG or JPEG)\n";

// Accepts the text only if all of it is a number: "12" and "1e1" pass, while "12px" and an empty
// text fail. out is overwritten even on failure, so use it only after true.
bool Number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the argument count is tested, so that asking for the version works without an
  // input and a folder.
  if (engine::Application::PrintVersionIfAsked(argc, argv, "numbrush-make-artwork")) return 0;
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string input = argv[1], folder = argv[2];
  // The input's stem is the starting name, so art/cat.svg gives cat, unless --name replaces it
  // below.
  std::string name = std::filesystem::path(input).stem().string(), id = "1", description, picture;
  artwork::BuildOptions options = artwork::SvgImporter::IllustrationOptions();
  artwork::LineStyle lines;
  bool strokes = true;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    // Null when the option is the last argument. Options that take text test it in their
    // condition, so one without its value falls through to the usage message.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    double number = 0;
    // Reads the value and also steps past it, so each option may call it only once. A missing,
    // malformed or negative number ends the program with exit code 2.
    auto needNumber = [&]() {
      if (!value || !Number(value, number) || number < 0) {
        std::fprintf(stderr, "numbrush-make-artwork: %s needs a number\n", arg.c_str());
        std::exit(2);
      }
      ++i;
      return number;
    };
    // Two values change on the way in: the colour count loses its fraction, so 12.7 means 12, and
    // the outline width is stored as a half, so 9 becomes 4.5.
    if (arg == "--name" && value) name = argv[++i];
    else if (arg == "--id" && value) id = argv[++i];
    else if (arg == "--description" && value) description = argv[++i];
    else if (arg == "--picture" && value) picture = argv[++i];
    else if (arg == "--colors") options.maxColors = static_cast<int>(needNumber());
    else if (arg == "--merge-distance") options.mergeDistance = needNumber();
    else if (arg == "--min-region") options.planar.minRegionArea = needNumber();
    else if (arg == "--min-width") options.planar.minRegionWidth = needNumber();
    else if (arg == "--fillable-radius") options.fillableRadius = needNumber();
    else if (arg == "--outline-width") options.outlineHalfWidth = needNumber() / 2.0;
    else if (arg == "--label-margin") options.labelMargin = needNumber();
    else if (arg == "--uneven-labels") options.evenLabels = false;
    else if (arg == "--no-clip") options.frame.reset();
    else if (arg == "--line-width") lines.width = needNumber();
    else if (arg == "--max-label") options.maxLabelSide = needNumber();
    else if (arg == "--keep-touching") options.planar.mergeTouching = false;
    else if (arg == "--no-strokes") strokes = false;
    else if (arg == "--gradients" && value) {
      std::string mode = argv[++i];
      // An unknown mode stops the run instead of silently falling back to flattening.
      if (mode != "keep" && mode != "flatten") {
        std::fputs(kUsage, stderr);
        return 2;
      }
      options.keepGradients = mode == "keep";
    } else if (arg == "--line-color" && value) {
      auto color = engine::Color::TryParseHtmlString(argv[++i]);
      if (!color) {
        std::fprintf(stderr, "numbrush-make-artwork: bad colour %s\n", argv[i]);
        return 2;
      }
      lines.color = *color;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // The empty test is needed on its own, because searching an empty text finds no wrong character
  // either. The id stays text, so leading zeros such as in 007 are kept.
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
    std::fputs("numbrush-make-artwork: --id takes digits only\n", stderr);
    return 2;
  }
  // The game knows a special artwork by "_special" in its file name.
  if (!picture.empty() && name.find("_special") == std::string::npos) name += "_special";
  // Cleaned after the suffix is added, so the final name is the one checked. The same name then
  // goes to the artwork files and the record.
  name = artwork::ArtworkOutputs::SafeName(name);
  if (name.empty()) {
    std::fputs("numbrush-make-artwork: the name has no usable characters\n", stderr);
    return 2;
  }

  // Mistakes in the arguments have exited with 2 by now; failures from here on exit with 1.
  auto text = artwork::TextFile::Read(input);
  if (!text) {
    std::fprintf(stderr, "numbrush-make-artwork: cannot read %s\n", input.c_str());
    return 1;
  }
  artwork::ImportResult imported = artwork::SvgImporter::Import(*text);
  if (!imported.ok) {
    std::fprintf(stderr, "numbrush-make-artwork: %s: %s\n", input.c_str(), imported.error.c_str());
    return 1;
  }
  artwork::BuildReport report;
  // Set after the loop, because --line-width may stand anywhere among the options, and before the
  // conversion, which receives it through options. A width of 1 gives 0.5.
  options.lineHalfWidth = lines.width / 2.0;
  artwork::ArtworkDocument document = artwork::SvgImporter::Convert(std::move(imported), options, strokes, &report);
  // The conversion returns a fresh document without the chosen line style, so it must be set
  // before the document is written.
  document.lines = lines;
  std::string error;
  if (!picture.empty()) {
    // Loaded before any output is written, so a picture that cannot be used ends the run without
    // leaving new artwork files.
    auto address = artwork::ArtworkOutputs::PictureDataAddress(picture, error);
    if (!address) {
      std::fprintf(stderr, "numbrush-make-artwork: %s\n", error.c_str());
      return 1;
    }
    document.pictureDataAddress = *address;
  }
  auto files = artwork::ArtworkOutputs::Write(document, folder, name, error);
  if (!files) {
    std::fprintf(stderr, "numbrush-make-artwork: %s\n", error.c_str());
    return 1;
  }
  // The paths are those the writing step returned, so the record points at the files just made.
  nlohmann::json record{{"id", id},
                        {"wallpaper_image", files->svg},
                        {"non_color_wallpaper_image", files->picture},
                        {"wallpaper_image_thumb", files->thumb},
                        {"image_description", description}};
  std::string recordPath = (std::filesystem::path(folder) / (name + ".json")).string();
  // The record goes out last: a run that fails while writing the artwork files does not write a
  // record for them.
  if (!artwork::TextFile::WriteAtomically(recordPath, record.dump(2) + "\n")) {
    std::fprintf(stderr, "numbrush-make-artwork: cannot write %s\n", recordPath.c_str());
    return 1;
  }
  // Checks the same document written out as text once more, with the special rules if it is one.
  // The files are already in place by now, so a failed check changes the exit code and the summary
  // but does not remove them.
  artwork::CheckReport check = artwork::ArtworkChecker::Check(artwork::ArtworkWriter::Write(document), document.IsSpecial());
  // Shapes cut at the frame and those counted as outside it are added into the one "clipped"
  // figure.
  std::printf(
      "%s: %d shapes in, %d regions, %d numbered, palette %d (from %d), %d hidden, %d joined, %d dropped, "
      "%d clipped, %d outline shapes as line art, %d below the fillable radius, %d label sizes, "
      "%d markers below %.1f units%s\n",
      name.c_str(), report.inputShapes, report.shapes, report.numbered, report.paletteSize, report.colorsBefore,
      report.hidden, report.absorbed, report.dropped, report.clipped + report.outside, report.outlineShapes,
      report.underRadius, report.labelSizes, report.smallLabels, artwork::kGameMinimumLabelSize,
      check.Ok() ? "" : ", CHECK FAILED");
  for (const std::string& problem : check.problems) std::fprintf(stderr, "  %s\n", problem.c_str());
  return check.Ok() ? 0 : 1;
}
