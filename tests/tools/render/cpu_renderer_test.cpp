// The render tool's CPU back end: it draws what the GL back end (the game's renderer)
// draws, its pixels do not depend on the number of threads, and its two ways of
// compositing differ where they should, along an edge two shapes share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/render/svg_picture.h"

namespace {

using render_tools::Compositing;
using render_tools::Picture;
using render_tools::Renderer;
using render_tools::SvgPicture;

std::string Svg(const std::string& viewBox, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + viewBox + "\">" + body + "</svg>";
}

struct Document {
  const char* name;
  std::string svg;
};

// What a preview has to get right: flat colours side by side and on top of each other,
// gradients of every kind the atlas holds, translucency and strokes thinner than a pixel.
const std::vector<Document> kDocuments = {
    {"solid fills",
     Svg("0 0 100 100",
         "<rect x='3' y='3' width='47.3' height='94' fill='#c03020'/><rect x='50.3' y='3' width='46.7' "
         "height='94' fill='#2050c0'/><circle cx='50' cy='50' r='31.7' fill='#f0d020'/>"
         "<path d='M20 80 L80 12 L88 90 Z' fill='#108040'/>")},
    {"radial gradient, focus and reflect",
     Svg("0 0 120 80",
         "<defs><radialGradient id='g' cx='0.5' cy='0.5' r='0.3' fx='0.3' fy='0.35' spreadMethod='reflect'>"
         "<stop offset='0' stop-color='#ffffff'/><stop offset='0.6' stop-color='#e04000'/>"
         "<stop offset='1' stop-color='#200060'/></radialGradient></defs>"
         "<ellipse cx='60' cy='40' rx='56' ry='36' fill='url(#g)'/>")},
    {"linear gradient, transform and repeat",
     Svg("0 0 64 64",
         "<defs><linearGradient id='g' x1='8' y1='0' x2='24' y2='0' gradientUnits='userSpaceOnUse' "
         "spreadMethod='repeat' gradientTransform='rotate(30 32 32)'><stop offset='0' stop-color='#00a0ff'/>"
         "<stop offset='1' stop-color='#ff2080'/></linearGradient></defs>"
         "<rect x='4' y='4' width='56' height='56' rx='9' fill='url(#g)'/><circle cx='44' cy='22' r='12' "
         "fill='#fff'/>")},
    {"opacity",
     Svg("0 0 100 100",
         "<rect x='10' y='10' width='60' height='60' fill='#ff0000' fill-opacity='0.5'/>"
         "<g opacity='0.6'><circle cx='60' cy='60' r='30' fill='#0000ff'/></g>"
         "<rect x='30' y='40' width='60' height='20' fill='#00aa00' opacity='0.3'/>")},
    {"thin strokes",
     Svg("0 0 512 512",
         "<path d='M20 40 C180 -20 300 520 490 400' fill='none' stroke='#000' stroke-width='1.5'/>"
         "<path d='M30 480 L480 30' fill='none' stroke='#a00' stroke-width='3'/>"
         "<circle cx='256' cy='256' r='150' fill='none' stroke='#036' stroke-width='2.2'/>")},
};

struct Difference {
  double share = 0;  // of pixels with a channel off by more than 10 % (on white)
  double mean = 0;   // mean channel difference, 0..1
};

Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  size_t pixels = size_t(a.width) * size_t(a.height), off = 0;
  for (size_t i = 0; i < pixels; ++i) {
    double worst = 0;
    for (int c = 0; c < 3; ++c) {
      auto onWhite = [&](const Picture& p) {
        double alpha = p.rgba[i * 4 + 3] / 255.0;
        return p.rgba[i * 4 + size_t(c)] / 255.0 * alpha + (1 - alpha);
      };
      double delta = std::fabs(onWhite(a) - onWhite(b));
      worst = std::max(worst, delta);
      d.mean += delta;
    }
    if (worst > 0.1) ++off;
  }
  d.share = double(off) / double(pixels);
  d.mean /= double(pixels * 3);
  return d;
}

Picture Draw(SvgPicture& renderer, const std::string& svg, int size) {
  Picture picture;
  std::string error;
  render_tools::RenderQuality quality;
  EXPECT_TRUE(renderer.Render(svg, size, quality, 2, picture, error)) << error;
  return picture;
}

TEST(CpuRendererTest, DrawsWhatTheGlRendererDraws) {
  SvgPicture gl(Renderer::Gl), cpu(Renderer::Software);
  std::string error;
  if (!gl.Open(error)) GTEST_SKIP() << error;
  ASSERT_TRUE(cpu.Open(error));
  for (const Document& document : kDocuments)
    for (int size : {64, 200}) {
      SCOPED_TRACE(std::string(document.name) + " at " + std::to_string(size) + " px");
      Picture a = Draw(cpu, document.svg, size), b = Draw(gl, document.svg, size);
      ASSERT_EQ(a.rgba.size(), b.rgba.size());
      Difference d = Compare(a, b);
      // Measured: no pixel off by 10 %, means up to 0.05 % (gradients).
      EXPECT_LT(d.share, 0.001);
      EXPECT_LT(d.mean, 0.0015);
    }
}

TEST(CpuRendererTest, PixelsDoNotDependOnTheNumberOfThreads) {
  SvgPicture one, many;
  one.SetThreads(1);
  many.SetThreads(7);
  for (const Document& document : kDocuments) {
    SCOPED_TRACE(document.name);
    EXPECT_TRUE(Draw(one, document.svg, 301).rgba == Draw(many, document.svg, 301).rgba);
  }
}

// Two opaque squares that meet at x = 50.5 output pixels: per-sample blending covers
// the shared column completely, per-shape compositing lets a quarter of what lies
// under it through (the first square covers half of it, the second covers half of
// what is left).
TEST(CpuRendererTest, SharedEdgesShowTheBackgroundOnlyWhenShapesAreComposited) {
  const std::string svg = Svg("0 0 100 100",
                              "<rect x='0' y='0' width='50.5' height='100' fill='#000'/>"
                              "<rect x='50.5' y='0' width='49.5' height='100' fill='#000'/>");
  struct Case {
    Compositing compositing;
    int alpha;  // of the pixel the edge halves
  } cases[] = {{Compositing::Samples, 255}, {Compositing::Shapes, 191}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compositing == Compositing::Samples ? "samples" : "shapes");
    SvgPicture renderer(Renderer::Software, c.compositing);
    Picture picture = Draw(renderer, svg, 100);
    for (int y : {10, 50, 90}) {
      EXPECT_EQ(picture.rgba[(size_t(y) * 100 + 50) * 4 + 3], c.alpha);
      EXPECT_EQ(picture.rgba[(size_t(y) * 100 + 30) * 4 + 3], 255);
      EXPECT_EQ(picture.rgba[(size_t(y) * 100 + 70) * 4 + 3], 255);
    }
  }
}

}  // namespace
