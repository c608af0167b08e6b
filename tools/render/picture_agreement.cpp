/*
 * Scores one square render against a stored PNG by turning both into float RGB of equal size and
 * counting how far their channels lie apart. The reference is decoded and padded to the render's
 * square first; then both take the same path through OnWhite, Blur and Measure, so index i means
 * the same pixel in each. The functions share no state and pass everything through arguments and
 * return values.
 */
#include "tools/render/picture_agreement.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/render/image_codec.h"
#include "tools/render/svg_picture.h"

namespace render_tools {

std::vector<float> PictureAgreement::OnWhite(const std::vector<uint8_t>& pixels, int channels, size_t count) {
  std::vector<float> out(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = pixels.data() + i * channels;
    float a = channels == 4 ? p[3] / 255.0f : 1.0f;
    // Straight alpha: black with alpha 51 gives a = 0.2, so 0 * 0.2 + 0.8 = 0.8, a light grey.
    for (int c = 0; c < 3; ++c) out[i * 3 + c] = (p[channels >= 3 ? c : 0] / 255.0f) * a + (1.0f - a);
  }
  return out;
}

std::vector<float> PictureAgreement::Blur(const std::vector<float>& in, int size) {
  std::vector<float> out(in.size());
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      for (int c = 0; c < 3; ++c) {
        float sum = 0;
        int n = 0;
        // The window is clipped at the borders, so n is 9 inside, 6 along an edge and 4 in a
        // corner (for size 3 and up).
        for (int sy = std::max(0, y - 1); sy <= std::min(size - 1, y + 1); ++sy)
          for (int sx = std::max(0, x - 1); sx <= std::min(size - 1, x + 1); ++sx) {
            sum += in[(size_t(sy) * size + sx) * 3 + c];
            ++n;
          }
        out[(size_t(y) * size + x) * 3 + c] = sum / float(n);
      }
  return out;
}

Agreement PictureAgreement::Measure(const std::vector<float>& a, const std::vector<float>& b) {
  Agreement out;
  size_t pixels = std::min(a.size(), b.size()) / 3, off = 0;
  double total = 0;
  for (size_t i = 0; i < pixels; ++i) {
    float worst = 0;
    for (int c = 0; c < 3; ++c) {
      float d = std::fabs(a[i * 3 + c] - b[i * 3 + c]);
      worst = std::max(worst, d);
      total += d;
    }
    // The worst channel decides, so a pixel counts once: a difference of 0.2 in red alone marks it
    // off, yet adds only 0.2 / 3 to its mean.
    if (worst > 0.1f) ++off;
  }
  out.differing = pixels ? double(off) / double(pixels) : 0;
  out.mean = pixels ? total / double(pixels * 3) : 0;
  return out;
}

bool PictureAgreement::CentreInSquare(const std::vector<uint8_t>& pixels, int width, int height, int channels,
                                      int size, std::vector<uint8_t>& out) {
  // Also turns down a size below 1, since width must be at least 1 and at most size. A refusal
  // leaves out untouched.
  if (width > size || height > size || width < 1 || height < 1 || channels < 1 || channels > 4 ||
      pixels.size() < size_t(width) * height * channels)
    return false;
  out.assign(size_t(size) * size * 4, 0);
  // An odd remainder goes right and below: width 5 in size 8 gives left = 1, with 2 columns after
  // it.
  int left = (size - width) / 2, top = (size - height) / 2;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = pixels.data() + (size_t(y) * width + x) * channels;
      uint8_t* q = out.data() + (size_t(y + top) * size + x + left) * 4;
      for (int c = 0; c < 3; ++c) q[c] = p[channels >= 3 ? c : 0];
      // Two channels are grey and alpha; one or three carry no alpha and become opaque.
      q[3] = channels == 4 ? p[3] : channels == 2 ? p[1] : 255;
    }
  return true;
}

bool PictureAgreement::CompareWithReference(const std::vector<uint8_t>& ours, int size,
                                            const std::string& referencePng, Agreement& out, std::string& error) {
  std::string png;
  if (!ReadFile(referencePng, png)) {
    error = "no reference picture " + referencePng;
    return false;
  }
  auto decoded = engine::ImageCodec::Decode(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
  std::vector<uint8_t> theirs;
  // Ok() is tested first, so a failed decode's image is never read.
  if (!decoded.Ok() || !CentreInSquare(decoded.image.pixels, decoded.image.width, decoded.image.height,
                                       decoded.image.channels, size, theirs)) {
    error = "the reference picture " + referencePng + " is unreadable or larger than " + std::to_string(size) + " px";
    return false;
  }
  size_t count = size_t(size) * size;
  // ours must hold at least size * size * 4 bytes, as OnWhite reads that many unchecked.
  out = Measure(Blur(OnWhite(ours, 4, count), size), Blur(OnWhite(theirs, 4, count), size));
  return true;
}

}  // namespace render_tools
