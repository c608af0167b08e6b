// numbrush-render IN.svg OUT.png --size N [--options auto|low|normal|high] [--supersample 1..4]
//                 [--renderer cpu|gl] [--compositing samples|shapes] [--jobs N]
// numbrush-render --batch LIST OUT_DIR --size N [the same options]
// Renders an SVG document centred in an N x N PNG, as the gallery previews are made.
// By default each pixel gets 16 samples (the pattern of 4x MSAA at twice the size) and
// the curve tolerance follows the output scale (auto). The CPU renderer (default)
// starts no GL; `--renderer gl` draws with the game's GL renderer. The batch form reads
// one SVG path a line from LIST ("-" for standard input; empty lines and lines starting
// with # are skipped) and writes OUT_DIR/<name>.png for each: on the CPU several files
// at once, with GL through one context, so the driver's start-up is paid once.
#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/render/svg_picture.h"
#include "engine/core/application.h"

namespace {

const char* const kUsage =
    "usage: numbrush-render IN.svg OUT.png --size N [options]\n"
    "       numbrush-render --batch LIST OUT_DIR --size N [options]\n"
    "  --options auto|low|normal|high   curve tolerance: from the output scale (auto, default)\n"
    "                                   or one of the game's sets\n"
    "  --supersample 1..4               4 x S^2 samples a pixel (default 2: 16)\n"
    "  --renderer cpu|gl                draw on the CPU (default, no GL started) or with\n"
    "                                   the game's GL renderer (EGL with Mesa)\n"
    "  --compositing samples|shapes     CPU only: blend every sample on its own, as the\n"
    "                                   game does (default), or composite each shape's\n"
    "                                   coverage in turn, as SVG renderers do\n"
    "  --jobs N                         CPU threads: a batch draws N files at once (default:\n"
    "                                   one a core), a single file N bands of rows at once\n"
    "                                   (default: by its size)\n"
    "  LIST is one SVG path a line (- for standard input); OUT_DIR/<name>.png is written\n"
    "  for each. Exit code 1 when any file failed, 2 for a bad command line.\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "numbrush-render: %s\n%s", problem, kUsage);
  return 2;
}

bool ParseInt(const std::string& text, int& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// One line on standard error; batch threads print whole lines.
void PrintError(const std::string& message) {
  static std::mutex printing;
  std::lock_guard<std::mutex> lock(printing);
  std::fprintf(stderr, "numbrush-render: %s\n", message.c_str());
}

// Writes a drawn picture as PNG; prints one line and returns false when it cannot.
bool WritePicture(const render_tools::Picture& picture, const std::string& out) {
  std::string error;
  std::vector<uint8_t> png = render_tools::EncodePicture(picture);
  if (png.empty() || !render_tools::WriteFile(out, png, error)) {
    PrintError(error.empty() ? "PNG encoding failed" : error);
    return false;
  }
  return true;
}

// Reads and prepares one file (no GL); the error names the file.
render_tools::PreparedPicture PrepareFile(const std::string& in, int size, const render_tools::RenderQuality& quality,
                                          int supersample) {
  std::string text;
  if (!render_tools::ReadFile(in, text)) {
    render_tools::PreparedPicture failed;
    failed.error = "cannot read " + in;
    return failed;
  }
  render_tools::PreparedPicture prepared = render_tools::SvgPicture::Prepare(text, size, quality, supersample);
  if (!prepared.ok) prepared.error = in + ": " + prepared.error;
  return prepared;
}

// Draws a prepared file; prints one line and returns false when it cannot.
bool Draw(render_tools::SvgPicture& renderer, const render_tools::PreparedPicture& prepared,
          render_tools::Picture& picture) {
  std::string error;
  if (!renderer.Draw(prepared, picture, error)) {
    PrintError(error);
    return false;
  }
  return true;
}

// Where a batch writes the picture of `in`; empty (after one line) when the input
// names no file.
std::string OutputPath(const std::string& in, const std::string& folder) {
  std::filesystem::path name = std::filesystem::path(in).stem();
  if (name.empty() || name == "." || name == "..") {
    PrintError(in + ": no file name to name the picture after");
    return {};
  }
  return (std::filesystem::path(folder) / name).string() + ".png";
}

bool ReadList(const std::string& path, std::vector<std::string>& out) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path);
    if (!file) return false;
    in = &file;
  }
  std::string line;
  while (std::getline(*in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    out.push_back(line);
  }
  return true;
}

// The GL batch: one context; while one file is drawn, the next is read, parsed and
// tessellated and the last one is encoded and written, on other threads (neither
// needs GL).
int DrawWithOneContext(render_tools::SvgPicture& renderer, const std::vector<std::string>& inputs,
                       const std::string& folder, int size, const render_tools::RenderQuality& quality,
                       int supersample) {
  int failed = 0;
  std::future<bool> writing;
  auto finishWrite = [&] {
    if (writing.valid() && !writing.get()) ++failed;
  };
  auto prepare = [&](size_t i) {
    return std::async(std::launch::async, PrepareFile, inputs[i], size, quality, supersample);
  };
  std::future<render_tools::PreparedPicture> next;
  if (!inputs.empty()) next = prepare(0);
  for (size_t i = 0; i < inputs.size(); ++i) {
    render_tools::PreparedPicture prepared = next.get();
    if (i + 1 < inputs.size()) next = prepare(i + 1);
    std::string out = OutputPath(inputs[i], folder);
    render_tools::Picture picture;
    if (out.empty() || !Draw(renderer, prepared, picture)) {
      ++failed;
      continue;
    }
    finishWrite();
    writing =
        std::async(std::launch::async, [picture = std::move(picture), out] { return WritePicture(picture, out); });
  }
  finishWrite();
  return failed;
}

// The CPU batch: `jobs` threads each take the next file and do all of its work.
int DrawOnThreads(render_tools::Compositing compositing, int jobs, const std::vector<std::string>& inputs,
                  const std::string& folder, int size, const render_tools::RenderQuality& quality, int supersample) {
  std::atomic<size_t> next{0};
  std::atomic<int> failed{0};
  auto work = [&] {
    render_tools::SvgPicture renderer(render_tools::Renderer::Software, compositing);
    renderer.SetThreads(1);
    for (size_t i = next++; i < inputs.size(); i = next++) {
      std::string out = OutputPath(inputs[i], folder);
      render_tools::Picture picture;
      bool ok = !out.empty() && Draw(renderer, PrepareFile(inputs[i], size, quality, supersample), picture) &&
                WritePicture(picture, out);
      if (!ok) ++failed;
    }
  };
  std::vector<std::thread> pool;
  int count = int(std::min(size_t(std::max(jobs, 1)), std::max<size_t>(inputs.size(), 1)));
  for (int t = 1; t < count; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (engine::Application::PrintVersionIfAsked(argc, argv, "numbrush-render")) return 0;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> files;
  int size = 0, supersample = 2, jobs = 0;
  bool batch = false;
  std::string optionsName = "auto";
  render_tools::Renderer rendererKind = render_tools::Renderer::Software;
  render_tools::Compositing compositing = render_tools::Compositing::Samples;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--size") {
      if (!hasValue || !ParseInt(args[++i], size) || size < 1 || size > 8192) return Usage("--size takes 1..8192");
    } else if (a == "--options") {
      if (!hasValue) return Usage("--options takes auto, low, normal or high");
      optionsName = args[++i];
    } else if (a == "--supersample") {
      if (!hasValue || !ParseInt(args[++i], supersample) || supersample < 1 || supersample > 4)
        return Usage("--supersample takes 1..4");
    } else if (a == "--renderer") {
      if (!hasValue || !render_tools::RendererByName(args[++i], rendererKind))
        return Usage("--renderer takes cpu or gl");
    } else if (a == "--compositing") {
      if (!hasValue || !render_tools::CompositingByName(args[++i], compositing))
        return Usage("--compositing takes samples or shapes");
    } else if (a == "--jobs") {
      if (!hasValue || !ParseInt(args[++i], jobs) || jobs < 1 || jobs > 256) return Usage("--jobs takes 1..256");
    } else if (a == "--batch") {
      batch = true;
    } else if (a == "--help" || a == "-h") {
      std::printf("numbrush-render: renders SVG documents into square PNGs\n%s", kUsage);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage(batch ? "--batch needs LIST and OUT_DIR" : "needs IN.svg and OUT.png");
  if (size == 0) return Usage("--size N is required");
  render_tools::RenderQuality quality;
  if (!render_tools::QualityByName(optionsName, quality)) return Usage("--options takes auto, low, normal or high");
  bool gl = rendererKind == render_tools::Renderer::Gl;
  if (gl && compositing != render_tools::Compositing::Samples)
    return Usage("--compositing shapes needs --renderer cpu (GL blends every sample)");

  std::vector<std::string> inputs;
  namespace fs = std::filesystem;
  if (batch) {
    if (!ReadList(files[0], inputs)) {
      std::fprintf(stderr, "numbrush-render: cannot read the list %s\n", files[0].c_str());
      return 1;
    }
    std::error_code ec;
    fs::create_directories(files[1], ec);
    if (!fs::is_directory(files[1])) {
      std::fprintf(stderr, "numbrush-render: cannot make the folder %s\n", files[1].c_str());
      return 1;
    }
  } else if (!std::ifstream(files[0]).good()) {  // checked before any driver starts
    std::fprintf(stderr, "numbrush-render: cannot read %s\n", files[0].c_str());
    return 1;
  }

  render_tools::SvgPicture renderer(rendererKind, compositing);
  renderer.SetThreads(jobs);
  std::string error;
  if (!renderer.Open(error)) {
    std::fprintf(stderr, "numbrush-render: %s\n", error.c_str());
    return 1;
  }
  if (!batch) {
    render_tools::Picture picture;
    bool ok =
        Draw(renderer, PrepareFile(files[0], size, quality, supersample), picture) && WritePicture(picture, files[1]);
    return ok ? 0 : 1;
  }
  // Each output is named after its input and always lands inside OUT_DIR; the same
  // functions run as for one file, so the bytes are the same.
  if (jobs == 0) jobs = int(std::max(1u, std::thread::hardware_concurrency()));
  int failed = gl ? DrawWithOneContext(renderer, inputs, files[1], size, quality, supersample)
                  : DrawOnThreads(compositing, jobs, inputs, files[1], size, quality, supersample);
  if (failed > 0) std::fprintf(stderr, "numbrush-render: %d of %zu files failed\n", failed, inputs.size());
  return failed > 0 ? 1 : 0;
}
