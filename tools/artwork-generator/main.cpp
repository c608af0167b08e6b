// numbrush-generate-artwork: writes one procedural artwork in the game's drawing
// conventions.
//   numbrush-generate-artwork --style mandala --key 12 [--variant 3] --out FILE.svg
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/artwork-generator/artwork_generator.h"
#include "app/artwork-maker/artwork_writer.h"
#include "app/artwork-maker/text_file.h"
#include "engine/core/application.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: numbrush-generate-artwork --style STYLE --key N [--variant V] --out FILE.svg\n"
               "styles: stained-glass, mandala, landscape, tiles, mosaic\n");
  return 2;
}

// The whole string has to be a decimal number: end != text turns away an empty argument, and the
// check for the closing zero byte turns away one like "12x". The value is overwritten even when
// this returns false ("abc" leaves 0), so a caller must not go on with it then.
bool ParseNumber(const char* text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  return end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
  if (engine::Application::PrintVersionIfAsked(argc, argv, "numbrush-generate-artwork")) return 0;
  std::string styleName, out;
  // -1 means "not given" for both, which is why negative input is refused below. A missing key
  // ends in the usage text after the loop, while a missing variant is passed on as -1.
  long long key = -1, variant = -1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option that comes last has no value, so it matches no branch and falls through to the
    // usage text; argv[++i] therefore never steps past the arguments.
    bool hasValue = i + 1 < argc;
    if (arg == "--style" && hasValue) {
      styleName = argv[++i];
    } else if (arg == "--key" && hasValue) {
      if (!ParseNumber(argv[++i], key) || key < 0) return Usage();
    } else if (arg == "--variant" && hasValue) {
      if (!ParseNumber(argv[++i], variant) || variant < 0) return Usage();
    } else if (arg == "--out" && hasValue) {
      out = argv[++i];
    } else {
      return Usage();
    }
  }
  auto style = artgen::ArtworkGenerator::ParseStyle(styleName);
  if (!style || key < 0 || out.empty()) return Usage();
  artgen::GeneratedArtwork art = artgen::ArtworkGenerator::Generate(*style, static_cast<uint64_t>(key), static_cast<int>(variant));
  if (!artwork::TextFile::WriteAtomically(out, artwork::ArtworkWriter::Write(art.document))) {
    std::fprintf(stderr, "numbrush-generate-artwork: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: \"%s\", %d shapes, %d colours\n", out.c_str(), art.title.c_str(), art.report.shapes, art.report.paletteSize);
  return 0;
}
