// numbrush-render IN.svg OUT.png --size N [--options low|normal|high] [--supersample 1|2]
// Renders an SVG document centred in an N x N PNG, as the gallery previews are made.
// By default each pixel gets 16 samples (4x MSAA at twice the size, averaged).
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/render/svg_picture.h"

namespace {

int Usage(const char* problem) {
  std::fprintf(stderr,
               "numbrush-render: %s\n"
               "usage: numbrush-render IN.svg OUT.png --size N [--options low|normal|high] [--supersample 1|2]\n",
               problem);
  return 2;
}

bool ParseInt(const std::string& text, int& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> files;
  int size = 0, supersample = 2;
  std::string optionsName = "normal";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--size") {
      if (!hasValue || !ParseInt(args[++i], size) || size < 1 || size > 8192) return Usage("--size takes 1..8192");
    } else if (a == "--options") {
      if (!hasValue) return Usage("--options takes low, normal or high");
      optionsName = args[++i];
    } else if (a == "--supersample") {
      if (!hasValue || !ParseInt(args[++i], supersample) || supersample < 1 || supersample > 4)
        return Usage("--supersample takes 1..4");
    } else if (a == "--help" || a == "-h") {
      return Usage("renders an SVG document into a square PNG");
    } else if (!a.empty() && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage("needs IN.svg and OUT.png");
  if (size == 0) return Usage("--size N is required");
  engine::vector::TessellationOptions options;
  if (!render_tools::OptionsByName(optionsName, options)) return Usage("--options takes low, normal or high");

  std::string text, error;
  if (!render_tools::ReadFile(files[0], text)) {
    std::fprintf(stderr, "numbrush-render: cannot read %s\n", files[0].c_str());
    return 1;
  }
  render_tools::SvgPicture renderer;
  render_tools::Picture picture;
  if (!renderer.Open(error) || !renderer.Render(text, size, options, supersample, picture, error)) {
    std::fprintf(stderr, "numbrush-render: %s: %s\n", files[0].c_str(), error.c_str());
    return 1;
  }
  std::vector<uint8_t> png = render_tools::EncodePicture(picture);
  if (png.empty() || !render_tools::WriteFile(files[1], png, error)) {
    std::fprintf(stderr, "numbrush-render: %s\n", error.empty() ? "PNG encoding failed" : error.c_str());
    return 1;
  }
  return 0;
}
