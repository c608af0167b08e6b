// numbrush-render IN.svg OUT.png --size N [--options auto|low|normal|high] [--supersample 1..4]
// numbrush-render --batch LIST OUT_DIR --size N [--options ...] [--supersample 1..4]
// Renders an SVG document centred in an N x N PNG, as the gallery previews are made.
// By default each pixel gets 16 samples (4x MSAA at twice the size, averaged) and the
// curve tolerance follows the output scale (auto). The batch form reads one SVG path
// a line from LIST ("-" for standard input; empty lines and lines starting with #
// are skipped) and writes OUT_DIR/<name>.png for each with one GL context, so the
// driver's start-up and shader compilation are paid once.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include "tools/render/svg_picture.h"

namespace {

int Usage(const char* problem) {
  std::fprintf(stderr,
               "numbrush-render: %s\n"
               "usage: numbrush-render IN.svg OUT.png --size N [--options auto|low|normal|high] [--supersample 1..4]\n"
               "       numbrush-render --batch LIST OUT_DIR --size N [--options ...] [--supersample 1..4]\n",
               problem);
  return 2;
}

bool ParseInt(const std::string& text, int& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Writes a drawn picture as PNG; prints one line and returns false when it cannot.
bool WritePicture(const render_tools::Picture& picture, const std::string& out) {
  std::string error;
  std::vector<uint8_t> png = render_tools::EncodePicture(picture);
  if (png.empty() || !render_tools::WriteFile(out, png, error)) {
    std::fprintf(stderr, "numbrush-render: %s\n", error.empty() ? "PNG encoding failed" : error.c_str());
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
    std::fprintf(stderr, "numbrush-render: %s\n", error.c_str());
    return false;
  }
  return true;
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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> files;
  int size = 0, supersample = 2;
  bool batch = false;
  std::string optionsName = "auto";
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
    } else if (a == "--batch") {
      batch = true;
    } else if (a == "--help" || a == "-h") {
      return Usage("renders SVG documents into square PNGs");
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
  } else if (!std::ifstream(files[0]).good()) {  // checked before the driver starts
    std::fprintf(stderr, "numbrush-render: cannot read %s\n", files[0].c_str());
    return 1;
  }

  render_tools::SvgPicture renderer;
  std::string error;
  if (!renderer.Open(error)) {
    std::fprintf(stderr, "numbrush-render: %s\n", error.c_str());
    return 1;
  }
  if (!batch) {
    render_tools::Picture picture;
    bool ok = Draw(renderer, PrepareFile(files[0], size, quality, supersample), picture) && WritePicture(picture, files[1]);
    return ok ? 0 : 1;
  }

  // Each output is named after its input and always lands inside OUT_DIR. While one
  // file is drawn, the next is read, parsed and tessellated and the last one is
  // encoded and written, on other threads (neither needs GL); the same functions run
  // either way, so the bytes are the same.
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
    const std::string& in = inputs[i];
    fs::path name = fs::path(in).stem();
    if (name.empty() || name == "." || name == "..") {
      std::fprintf(stderr, "numbrush-render: %s: no file name to name the picture after\n", in.c_str());
      ++failed;
      continue;
    }
    render_tools::Picture picture;
    if (!Draw(renderer, prepared, picture)) {
      ++failed;
      continue;
    }
    finishWrite();
    writing = std::async(std::launch::async, [picture = std::move(picture),
                                              out = (fs::path(files[1]) / name).string() + ".png"] {
      return WritePicture(picture, out);
    });
  }
  finishWrite();
  if (failed > 0)
    std::fprintf(stderr, "numbrush-render: %d of %zu files failed\n", failed, inputs.size());
  return failed > 0 ? 1 : 0;
}
