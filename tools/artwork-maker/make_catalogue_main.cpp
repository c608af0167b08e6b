// numbrush-make-catalogue LIST.json OUT_DIR
// Builds a catalogue folder for the catalogue server from a catalogue list (see
// docs/artwork-maker.md), with a progress bar when the output is a terminal.
#include <cstdio>
#include <string>

#include <unistd.h>

#include "tools/artwork-maker/catalogue_builder.h"
#include "engine/core/application.h"

int main(int argc, char** argv) {
  if (engine::Application::PrintVersionIfAsked(argc, argv, "numbrush-make-catalogue")) return 0;
  if (argc != 3) {
    std::fputs("usage: numbrush-make-catalogue LIST.json OUT_DIR\n", stderr);
    return 2;
  }
  bool terminal = ::isatty(::fileno(stderr)) != 0;
  auto progress = [terminal](int done, int total, const std::string& name) {
    if (!terminal || total <= 0) return;
    const int width = 30;
    int filled = done * width / total;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), '-');
    std::fprintf(stderr, "\r[%s] %3d/%d %-32.32s", bar.c_str(), done, total, name.c_str());
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
  };
  artwork::CatalogueBuildResult result = artwork::CatalogueBuilder::Build(argv[1], argv[2], progress);
  for (const std::string& e : result.errors) std::fprintf(stderr, "numbrush-make-catalogue: %s\n", e.c_str());
  std::printf("%s: %d artworks in %d categories%s\n", argv[2], result.artworks, result.categories,
              result.ok ? "" : " (with errors)");
  return result.ok ? 0 : 1;
}
