// The render tool: the batch form writes the same bytes as one run per file with either
// renderer, the CPU renderer starts no GL driver, and the automatic curve tolerance
// keeps round edges round at every output size with both back ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/render/run_program.h"
#include "tools/render/svg_picture.h"

namespace {

const std::string kTool = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-render";

using render_tools::RunProgram;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HaveGL() {
  render_tools::SvgPicture probe(render_tools::Renderer::Gl);
  std::string error;
  return probe.Open(error);
}

std::string CircleSvg(float extent) {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << extent << " " << extent << "\"><circle cx=\""
      << extent / 2 << "\" cy=\"" << extent / 2 << "\" r=\"" << extent * 0.42f << "\" fill=\"#204080\"/></svg>";
  return svg.str();
}

// Pictures of different kinds, so a state left over from one file (a gradient
// texture, a target of another size, a clip) would show in the next.
const std::vector<std::pair<std::string, std::string>> kDocuments = {
    {"circle", CircleSvg(36)},
    {"gradient",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 60\"><defs><radialGradient id=\"g\" fx=\"0.3\">"
     "<stop offset=\"0\" stop-color=\"#fff\"/><stop offset=\"1\" stop-color=\"#c00\"/></radialGradient></defs>"
     "<rect x=\"5\" y=\"5\" width=\"90\" height=\"50\" fill=\"url(#g)\"/></svg>"},
    {"strokes",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\"><path d=\"M40 60 C200 0 300 500 470 420\" "
     "fill=\"none\" stroke=\"#0a0\" stroke-width=\"18\"/><rect x=\"100\" y=\"100\" width=\"80\" height=\"200\" "
     "fill=\"#fa0\" opacity=\"0.5\"/></svg>"},
};

TEST(RenderToolTest, BatchWritesTheSameBytesAsOneRunPerFile) {
  TempFolder folder;
  std::ofstream list(folder.File("list.txt"));
  list << "# pictures\n\n";
  for (const auto& [name, svg] : kDocuments) {
    std::ofstream(folder.File(name + ".svg")) << svg;
    list << folder.File(name + ".svg") << "\n";
  }
  list.close();
  struct Case {
    const char* renderer;
    const char* options;
    const char* compositing;
  } cases[] = {{"cpu", "auto", "samples"}, {"cpu", "normal", "samples"}, {"cpu", "auto", "shapes"},
               {"gl", "auto", "samples"}, {"gl", "normal", "samples"}};
  for (const Case& c : cases) {
    std::string label = std::string(c.renderer) + "_" + c.options + "_" + c.compositing;
    SCOPED_TRACE(label);
    if (std::string(c.renderer) == "gl" && !HaveGL()) {
      std::printf("no headless OpenGL (EGL with Mesa): %s skipped\n", label.c_str());
      continue;
    }
    std::vector<std::string> flags{"--size", "96", "--options", c.options, "--renderer", c.renderer};
    if (std::string(c.renderer) == "cpu") flags.insert(flags.end(), {"--compositing", c.compositing});
    std::string out = folder.File("batch_" + label);
    std::vector<std::string> batch{kTool, "--batch", folder.File("list.txt"), out};
    batch.insert(batch.end(), flags.begin(), flags.end());
    ASSERT_EQ(RunProgram(batch), 0);
    for (const auto& [name, svg] : kDocuments) {
      std::string single = folder.File(name + "_" + label + ".png");
      std::vector<std::string> one{kTool, folder.File(name + ".svg"), single};
      one.insert(one.end(), flags.begin(), flags.end());
      ASSERT_EQ(RunProgram(one), 0);
      std::string batchBytes = Bytes(out + "/" + name + ".png");
      EXPECT_FALSE(batchBytes.empty()) << name;
      EXPECT_TRUE(batchBytes == Bytes(single)) << name << " differs between the batch and a single run";
    }
  }
}

// The CPU renderer's whole point is a process that never loads the GL driver; the
// dynamic loader's own log (LD_DEBUG) says which libraries a run opened.
TEST(RenderToolTest, OnlyTheGlRendererLoadsTheDriver) {
  TempFolder folder;
  std::ofstream(folder.File("circle.svg")) << kDocuments[0].second;
  auto loaded = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> argv{kTool, folder.File("circle.svg"), folder.File("out.png"), "--size", "32"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    EXPECT_EQ(RunProgram(argv, {"LD_DEBUG=libs"}, folder.File("loader.txt")), 0);
    return Bytes(folder.File("loader.txt"));
  };
  auto driver = [](const std::string& log) {
    for (const char* name : {"libEGL_mesa", "libgallium", "libLLVM", "_dri.so"})
      if (log.find(name) != std::string::npos) return true;
    return false;
  };
  std::string cpu = loaded({});
  ASSERT_NE(cpu.find("libpng"), std::string::npos) << "the loader's log is not there";
  EXPECT_FALSE(driver(cpu)) << "the CPU renderer loaded the GL driver";
  if (!HaveGL()) GTEST_SKIP() << "no headless OpenGL (EGL with Mesa) to see the driver load";
  EXPECT_TRUE(driver(loaded({"--renderer", "gl"}))) << "the probe does not see the driver";
}

TEST(RenderToolTest, BatchGoesOnPastABadFileAndReportsIt) {
  TempFolder folder;
  std::ofstream(folder.File("good.svg")) << kDocuments[0].second;
  std::ofstream(folder.File("bad.svg")) << "<svg";
  std::ofstream(folder.File("list.txt")) << folder.File("bad.svg") << "\n"
                                         << folder.File("missing.svg") << "\n"
                                         << folder.File("good.svg") << "\n";
  EXPECT_EQ(RunProgram({kTool, "--batch", folder.File("list.txt"), folder.File("out"), "--size", "32"}), 1);
  EXPECT_FALSE(Bytes(folder.File("out/good.png")).empty());
  EXPECT_TRUE(Bytes(folder.File("out/bad.png")).empty());
}

// A command line the tool cannot follow stops it with code 2 before anything is drawn.
TEST(RenderToolTest, RefusesOptionsItCannotFollow) {
  TempFolder folder;
  std::ofstream(folder.File("in.svg")) << kDocuments[0].second;
  const std::vector<std::vector<std::string>> cases = {
      {"--renderer", "vulkan"},
      {"--compositing", "painter"},
      {"--renderer", "gl", "--compositing", "shapes"},  // GL blends every sample
      {"--jobs", "0"},
      {"--supersample", "5"},
  };
  for (const auto& extra : cases) {
    std::vector<std::string> argv{kTool, folder.File("in.svg"), folder.File("out.png"), "--size", "16"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    SCOPED_TRACE(extra[0] + " " + extra[1]);
    EXPECT_EQ(RunProgram(argv, {}, folder.File("error.txt")), 2);
    EXPECT_TRUE(Bytes(folder.File("out.png")).empty());
  }
}

// Where a ray from the centre leaves the disc: the distance at which the picture's
// coverage, read bilinearly between pixel centres, falls through one half.
double EdgeRadius(const render_tools::Picture& picture, double cx, double cy, double angle) {
  auto alpha = [&](double x, double y) {
    // Pixel (i, j) has its centre at (i + 0.5, j + 0.5).
    double fx = x - 0.5, fy = y - 0.5;
    int i = int(std::floor(fx)), j = int(std::floor(fy));
    double u = fx - i, v = fy - j;
    auto at = [&](int a, int b) {
      if (a < 0 || b < 0 || a >= picture.width || b >= picture.height) return 0.0;
      return picture.rgba[(size_t(b) * size_t(picture.width) + size_t(a)) * 4 + 3] / 255.0;
    };
    return (at(i, j) * (1 - u) + at(i + 1, j) * u) * (1 - v) + (at(i, j + 1) * (1 - u) + at(i + 1, j + 1) * u) * v;
  };
  double dx = std::cos(angle), dy = std::sin(angle), step = 1.0 / 64;
  double previous = alpha(cx, cy);
  for (double r = step; r < picture.width; r += step) {
    double a = alpha(cx + dx * r, cy + dy * r);
    if (previous >= 0.5 && a < 0.5) return r - step * (0.5 - a) / (previous - a);
    previous = a;
  }
  return -1;
}

// The largest distance, in output pixels, between the drawn edge and the true circle.
double WorstEdgeError(render_tools::SvgPicture& renderer, float extent, int size,
                      const render_tools::RenderQuality& quality) {
  render_tools::Picture picture;
  std::string error;
  EXPECT_TRUE(renderer.Render(CircleSvg(extent), size, quality, 2, picture, error)) << error;
  double scale = double(size) / extent, radius = extent * 0.42 * scale, centre = size / 2.0;
  double worst = 0;
  for (int k = 0; k < 720; ++k) {
    double r = EdgeRadius(picture, centre, centre, k * M_PI / 360);
    worst = std::max(worst, std::fabs(r - radius));
  }
  return worst;
}

TEST(RenderToolTest, AutoToleranceKeepsACircleWithinHalfAPixelAtAnySize) {
  for (render_tools::Renderer kind : {render_tools::Renderer::Software, render_tools::Renderer::Gl}) {
    SCOPED_TRACE(kind == render_tools::Renderer::Gl ? "gl" : "cpu");
    render_tools::SvgPicture renderer(kind);
    std::string error;
    if (!renderer.Open(error)) {
      std::printf("%s: the GL back end skipped\n", error.c_str());
      continue;
    }
    render_tools::RenderQuality automatic;
    ASSERT_TRUE(render_tools::QualityByName("auto", automatic));
    for (float extent : {36.0f, 512.0f, 4000.0f})
      for (int size : {12, 64, 256, 1024}) {
        SCOPED_TRACE("view box " + std::to_string(extent) + " at " + std::to_string(size) + " px");
        EXPECT_LT(WorstEdgeError(renderer, extent, size, automatic), 0.5);
      }
    // The probe sees the fault the automatic set mends: the game's normal set, meant for
    // 512-unit artworks, draws a 36-unit circle at 256 px as a polygon.
    render_tools::RenderQuality normal;
    ASSERT_TRUE(render_tools::QualityByName("normal", normal));
    EXPECT_GT(WorstEdgeError(renderer, 36, 256, normal), 0.5);
  }
}

}  // namespace
