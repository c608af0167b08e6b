// Small pictures of known content the import tests make: stripes, discs on a ground,
// a gradient, and their PNG and WebP files.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <webp/encode.h>

#include "engine/render/image_codec.h"

struct TestPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;

  static TestPicture Make(int width, int height, const std::function<void(int x, int y, uint8_t* rgb)>& paint) {
    TestPicture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) paint(x, y, &p.rgb[(static_cast<size_t>(y) * width + x) * 3]);
    return p;
  }
  std::vector<uint8_t> Png() const { return engine::ImageCodec::EncodePng(rgb, width, height, 3); }
  std::vector<uint8_t> WebP() const {
    uint8_t* out = nullptr;
    size_t size = WebPEncodeLosslessRGB(rgb.data(), width, height, width * 3, &out);
    std::vector<uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
  }
};

// Frames a script may take for an import: the manual clock's frames cost next to nothing
// while the worker thread takes real time.
inline constexpr int kImportFrames = 50'000'000;

struct Rgb {
  uint8_t r, g, b;
};

// Four vertical stripes of the colours given.
inline TestPicture Stripes(const std::vector<Rgb>& colours, int width = 400, int height = 300) {
  return TestPicture::Make(width, height, [&](int x, int, uint8_t* p) {
    const Rgb& c = colours[static_cast<size_t>(x) * colours.size() / width];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  });
}

// Discs of radius 45 at the given centres on a light ground.
inline TestPicture Discs(const std::vector<std::pair<int, int>>& centres, const std::vector<Rgb>& colours) {
  return TestPicture::Make(360, 360, [&](int x, int y, uint8_t* p) {
    Rgb c{245, 242, 235};
    for (size_t i = 0; i < centres.size(); ++i)
      if (std::hypot(x - centres[i].first, y - centres[i].second) < 45) c = colours[i];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  });
}

// Left to right from deep blue to yellow.
inline TestPicture Gradient() {
  return TestPicture::Make(384, 256, [](int x, int, uint8_t* p) {
    double t = x / 383.0;
    p[0] = static_cast<uint8_t>(20 + t * 230), p[1] = static_cast<uint8_t>(40 + t * 180), p[2] = static_cast<uint8_t>(200 - t * 170);
  });
}

// Busy content (sums of waves) for the detail steps.
inline TestPicture Waves(int width = 384, int height = 384) {
  return TestPicture::Make(width, height, [](int x, int y, uint8_t* p) {
    double a = std::sin(x * 0.045) + std::cos(y * 0.037) + std::sin((x + y) * 0.021);
    double b = std::cos(x * 0.029 - y * 0.051);
    p[0] = static_cast<uint8_t>(127 + 60 * a), p[1] = static_cast<uint8_t>(127 + 100 * b), p[2] = static_cast<uint8_t>(127 - 40 * a);
  });
}
