// numbrush-render-compare [--corpus DIR] [--size N] [--options auto|low|normal|high]
//                         [--supersample 1|2] [--renderer cpu|gl] [--compositing samples|shapes]
//                         [--keep DIR] [--reference DIR]
// Renders every SVG of a folder with our renderer and with rsvg-convert (librsvg) at
// the same size and framing (the viewport fitted and centred, the view box placed in it
// by preserveAspectRatio),
// composites both on white and prints, per file, the share of pixels whose channels
// differ by more than 10 % and the mean difference.
// With --reference DIR the other side is not rsvg-convert but the pictures DIR holds
// (DIR/<name>.png, as tools/render/compare/resvg_reference.js makes them with resvg):
// a smaller or narrower picture is centred in the square, both pictures are blurred
// with a 3 x 3 box first (so a shift of under a pixel along an edge does not count), and
// a case agrees when under 2 % of its pixels are off by more than 10 %.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image_codec.h"
#include "tools/render/picture_agreement.h"
#include "tools/render/run_program.h"
#include "tools/render/svg_picture.h"
#include "engine/core/application.h"

namespace {

namespace fs = std::filesystem;

using render_tools::RunProgram;

// The fitted size of a viewport in a size x size picture (the framing our tool uses).
void Fit(float w, float h, int size, int& outW, int& outH) {
  float extent = std::max(w, h);
  if (!(extent > 0)) extent = w = h = 1;
  outW = std::max(1, int(std::lround(w / extent * size)));
  outH = std::max(1, int(std::lround(h / extent * size)));
}

struct Row {
  std::string file;
  double differing = 0;  // share of pixels off by more than 10 %
  double mean = 0;       // mean absolute channel difference, 0..1
  std::string error;
};

}  // namespace

int main(int argc, char** argv) {
  if (engine::Application::PrintVersionIfAsked(argc, argv, "numbrush-render-compare")) return 0;
  std::string corpus = "../shared/corpus", optionsName = "auto", keep, rendererName = "cpu",
              compositingName = "samples", reference;
  int size = 256, supersample = 2;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--corpus" && next(corpus)) continue;
    if (a == "--options" && next(optionsName)) continue;
    if (a == "--keep" && next(keep)) continue;
    if (a == "--reference" && next(reference)) continue;
    if (a == "--renderer" && next(rendererName)) continue;
    if (a == "--compositing" && next(compositingName)) continue;
    if (a == "--size" && next(v)) {
      size = std::atoi(v.c_str());
      continue;
    }
    if (a == "--supersample" && next(v)) {
      supersample = std::atoi(v.c_str());
      continue;
    }
    std::fprintf(stderr,
                 "usage: numbrush-render-compare [--corpus DIR] [--size N] [--options auto|low|normal|high] "
                 "[--supersample 1|2] [--renderer cpu|gl] [--compositing samples|shapes] [--keep DIR] "
                 "[--reference DIR]\n");
    return 2;
  }
  render_tools::RenderQuality options;
  render_tools::Renderer rendererKind;
  render_tools::Compositing compositing;
  if (size < 1 || size > 4096 || !render_tools::QualityByName(optionsName, options) ||
      !render_tools::RendererByName(rendererName, rendererKind) ||
      !render_tools::CompositingByName(compositingName, compositing) ||
      (rendererKind == render_tools::Renderer::Gl && compositing != render_tools::Compositing::Samples)) {
    std::fprintf(stderr, "numbrush-render-compare: bad --size, --options, --renderer or --compositing\n");
    return 2;
  }
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(corpus, ec))
    if (entry.path().extension() == ".svg") files.push_back(entry.path());
  if (files.empty()) {
    std::fprintf(stderr, "numbrush-render-compare: no SVG files in %s\n", corpus.c_str());
    return 1;
  }
  std::sort(files.begin(), files.end());
  fs::path work = keep.empty() ? fs::temp_directory_path() / ("numbrush-compare-" + std::to_string(getpid())) : fs::path(keep);
  fs::create_directories(work, ec);

  render_tools::SvgPicture renderer(rendererKind, compositing);
  std::string error;
  if (!renderer.Open(error)) {
    std::fprintf(stderr, "numbrush-render-compare: %s\n", error.c_str());
    return 1;
  }
  std::vector<Row> rows;
  for (const fs::path& file : files) {
    Row row{file.filename().string()};
    std::string text;
    render_tools::Picture ours;
    if (!render_tools::ReadFile(file.string(), text) || !renderer.Render(text, size, options, supersample, ours, row.error)) {
      if (row.error.empty()) row.error = "cannot read";
      rows.push_back(row);
      continue;
    }
    if (!reference.empty()) {
      if (!keep.empty()) render_tools::WriteFile((work / (file.stem().string() + ".ours.png")).string(),
                                                 render_tools::EncodePicture(ours), error);
      render_tools::Agreement agreement;
      if (render_tools::PictureAgreement::CompareWithReference(
              ours.rgba, size, (fs::path(reference) / (file.stem().string() + ".png")).string(), agreement, row.error)) {
        row.differing = agreement.differing;
        row.mean = agreement.mean;
      }
      rows.push_back(row);
      continue;
    }
    fs::path theirsPath = work / (file.stem().string() + ".rsvg.png");
    int fw = size, fh = size;
    Fit(ours.viewWidth, ours.viewHeight, size, fw, fh);
    std::string s = std::to_string(size);
    std::vector<std::string> args{"rsvg-convert", "-w", std::to_string(fw), "-h", std::to_string(fh),
                                  "--left", std::to_string((size - fw) / 2.0), "--top", std::to_string((size - fh) / 2.0)};
    for (const char* a : {"--page-width", "--page-height"}) {
      args.push_back(a);
      args.push_back(s);
    }
    args.insert(args.end(), {"-o", theirsPath.string(), file.string()});
    int code = RunProgram(args);
    std::string png;
    if (code != 0 || !render_tools::ReadFile(theirsPath.string(), png)) {
      row.error = code == -1 ? "rsvg-convert is not installed (Debian package librsvg2-bin)" : "rsvg-convert failed";
      rows.push_back(row);
      continue;
    }
    if (!keep.empty()) render_tools::WriteFile((work / (file.stem().string() + ".ours.png")).string(),
                                               render_tools::EncodePicture(ours), error);
    auto decoded = engine::ImageCodec::Decode(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    if (!decoded.Ok() || decoded.image.width != size || decoded.image.height != size) {
      row.error = "unexpected rsvg-convert output";
      rows.push_back(row);
      continue;
    }
    size_t pixels = size_t(size) * size;
    render_tools::Agreement agreement = render_tools::PictureAgreement::Measure(
        render_tools::PictureAgreement::OnWhite(ours.rgba, 4, pixels),
        render_tools::PictureAgreement::OnWhite(decoded.image.pixels, decoded.image.channels, pixels));
    row.differing = agreement.differing;
    row.mean = agreement.mean;
    rows.push_back(row);
    if (keep.empty()) fs::remove(theirsPath, ec);
  }
  if (keep.empty()) fs::remove_all(work, ec);

  std::printf("| file | pixels off > 10 %% | mean difference |\n|---|---:|---:|\n");
  int compared = 0, under = 0;
  std::vector<double> shares;
  for (const Row& r : rows) {
    if (!r.error.empty()) {
      std::printf("| %s | error: %s | |\n", r.file.c_str(), r.error.c_str());
      continue;
    }
    ++compared;
    if (r.differing < 0.02) ++under;
    shares.push_back(r.differing);
    std::printf("| %s | %.2f %% | %.2f %% |\n", r.file.c_str(), r.differing * 100, r.mean * 100);
  }
  std::sort(shares.begin(), shares.end());
  double median = shares.empty() ? 0 : shares[shares.size() / 2];
  if (!reference.empty())
    std::printf("\nagreement with %s: %d of %d cases (%.1f %%), blurred 3 x 3, under 2 %% of pixels off by > 10 %%\n",
                reference.c_str(), under, int(rows.size()), rows.empty() ? 0.0 : 100.0 * under / double(rows.size()));
  std::printf("\n%d files compared at %d x %d (options %s, supersample %d, renderer %s, compositing %s); "
              "%d (%.1f %%) under 2 %% of pixels off; median %.2f %%; %zu errors\n",
              compared, size, size, optionsName.c_str(), supersample, rendererName.c_str(), compositingName.c_str(),
              under, compared ? 100.0 * under / compared : 0.0, median * 100, rows.size() - size_t(compared));
  return 0;
}
