// How close two pictures of one document come, as the render comparisons measure it:
// both composited on white, a pixel is off when one of its channels differs by more
// than 10 %. Against stored reference pictures (resvg's), both are blurred with a 3 x 3
// box first, so that an edge moved by under a pixel does not count, and a document
// agrees when under 2 % of its pixels are off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render_tools {

struct Agreement {
  double differing = 0;  // share of pixels off by more than 10 %
  double mean = 0;       // mean absolute channel difference, 0..1
  bool Agrees() const { return differing < kAgreeingShare; }
  static constexpr double kAgreeingShare = 0.02;
};

class PictureAgreement {
 public:
  // RGB floats of an RGBA8 (straight alpha) or RGB8 picture laid over white.
  static std::vector<float> OnWhite(const std::vector<uint8_t>& pixels, int channels, size_t count);
  // A 3 x 3 box blur of a square RGB float picture (edges average the pixels there are).
  static std::vector<float> Blur(const std::vector<float>& rgb, int size);
  static Agreement Measure(const std::vector<float>& a, const std::vector<float>& b);
  // A decoded picture (channels 1 to 4) of at most size x size, centred in a transparent
  // square of RGBA8; false when it does not fit. Reference pictures are drawn at the
  // document's own shape, ours square.
  static bool CentreInSquare(const std::vector<uint8_t>& pixels, int width, int height, int channels, int size,
                             std::vector<uint8_t>& out);
  // Ours (square RGBA8) against a reference PNG file: blurred, as above. False, with
  // error, when the reference cannot be read or does not fit.
  static bool CompareWithReference(const std::vector<uint8_t>& ours, int size, const std::string& referencePng,
                                   Agreement& out, std::string& error);
};

}  // namespace render_tools
