/*
 * Turns RGB bytes into one label per pixel and a list of colours. Bytes become linear light and
 * then Oklab; a sample of the pixels seeds and refines the centres, near-equal centres are
 * dropped, and only then is every pixel labelled. Labels index the colours, as both follow the
 * order of the kept centres. A result without labels means unusable input or a cancel, unless flat
 * is set.
 */
#include "app/import/PhotoPalette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace {

using Lab = std::array<float, 3>;

// The sRGB curve and, below it, its inverse: straight near black, a power above. Linear(0.5) is
// about 0.214.
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Gamma(float c) { return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

// Takes linear light, not sRGB values. White (1, 1, 1) gives a lightness of about 1 and the other
// two near 0.
Lab ToOklab(float r, float g, float b) {
  float l = 0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b;
  float m = 0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b;
  float s = 0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b;
  l = std::cbrt(l), m = std::cbrt(m), s = std::cbrt(s);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

engine::Color FromOklab(const Lab& c) {
  float l = c[0] + 0.3963377774f * c[1] + 0.2158037573f * c[2];
  float m = c[0] - 0.1055613458f * c[1] - 0.0638541728f * c[2];
  float s = c[0] - 0.0894841775f * c[1] - 1.2914855480f * c[2];
  l = l * l * l, m = m * m * m, s = s * s * s;
  float r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s;
  float g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s;
  float b = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s;
  // A centre is an average in Oklab and may fall slightly outside sRGB, so channels are clamped
  // before the curve, and again for rounding after it.
  auto channel = [](float v) { return std::clamp(Gamma(std::clamp(v, 0.0f, 1.0f)), 0.0f, 1.0f); };
  return {channel(r), channel(g), channel(b), 1.0f};
}

float Distance2(const Lab& a, const Lab& b) {
  float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  return d0 * d0 + d1 * d1 + d2 * d2;
}

// A just visible step in Oklab (about 2 CIELAB units).
constexpr float kSameColor = 0.02f;
// A target, not a cap: the step is rounded down, so a picture of 47,999 pixels has step 1 and is
// sampled whole. One million pixels give step 41 and 24,391 samples.
constexpr size_t kSampleSize = 24000;
constexpr int kIterations = 12;

// On a tie the lower index wins. The list must not be empty, or the returned 0 points at nothing.
int Nearest(const Lab& p, const std::vector<Lab>& centres) {
  int best = 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < centres.size(); ++i) {
    float d = Distance2(p, centres[i]);
    if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
  }
  return best;
}

}  // namespace

PhotoPalette::Result PhotoPalette::Reduce(const std::vector<uint8_t>& rgb, int width, int height, int maxColors,
                                          const std::atomic<bool>* cancel) {
  Result result;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (count == 0 || rgb.size() < count * 3 || maxColors < 1) return result;
  auto cancelled = [&] { return cancel && cancel->load(std::memory_order_relaxed); };
  // Oklab of every byte triple through a table of the 256 linear values.
  std::array<float, 256> linear{};
  for (int i = 0; i < 256; ++i) linear[i] = Linear(static_cast<float>(i) / 255.0f);
  std::vector<Lab> pixels(count);
  for (size_t i = 0; i < count; ++i) pixels[i] = ToOklab(linear[rgb[3 * i]], linear[rgb[3 * i + 1]], linear[rgb[3 * i + 2]]);

  // An even sample of the pixels for the centres; all pixels are assigned at the end.
  std::vector<Lab> sample;
  size_t step = std::max<size_t>(1, count / kSampleSize);
  for (size_t i = 0; i < count; i += step) sample.push_back(pixels[i]);

  std::mt19937 random(20270103u);
  std::vector<Lab> centres{sample[sample.size() / 2]};
  // Squared distance from each sample to its closest centre so far; it serves as the weight in the
  // draw below.
  std::vector<float> nearest(sample.size());
  for (size_t i = 0; i < sample.size(); ++i) nearest[i] = Distance2(sample[i], centres[0]);
  while (static_cast<int>(centres.size()) < maxColors) {
    double total = 0;
    for (float d : nearest) total += d;
    // The limit is a mean squared distance of 0.000004, or about 0.002 in Oklab, a tenth of a
    // visible step.
    if (total <= kSameColor * kSameColor * static_cast<double>(sample.size()) * 0.01) break;  // all points covered
    std::uniform_real_distribution<double> pick(0.0, total);
    // Picks a sample with odds in proportion to its weight. With weights 0, 1, 3 the total is 4; a
    // target of 2 is passed at the third sample, which has three chances in four.
    double target = pick(random), running = 0;
    // The last sample stands in if rounding keeps the running sum below the target.
    size_t chosen = sample.size() - 1;
    for (size_t i = 0; i < sample.size(); ++i) {
      running += nearest[i];
      if (running >= target) {
        chosen = i;
        break;
      }
    }
    if (nearest[chosen] < kSameColor * kSameColor) break;
    centres.push_back(sample[chosen]);
    // Only the new centre can bring a sample closer, so the older ones need no second look.
    for (size_t i = 0; i < sample.size(); ++i) nearest[i] = std::min(nearest[i], Distance2(sample[i], centres.back()));
  }
  std::vector<int> owner(sample.size());
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    if (cancelled()) return {};
    std::vector<std::array<double, 3>> sums(centres.size(), {0, 0, 0});
    std::vector<size_t> members(centres.size(), 0);
    for (size_t i = 0; i < sample.size(); ++i) {
      int c = Nearest(sample[i], centres);
      owner[i] = c;
      for (int k = 0; k < 3; ++k) sums[c][k] += sample[i][k];
      ++members[c];
    }
    // A centre that won no samples stays where it was, which also avoids a division by zero.
    for (size_t c = 0; c < centres.size(); ++c)
      if (members[c] > 0)
        for (int k = 0; k < 3; ++k) centres[c][k] = static_cast<float>(sums[c][k] / static_cast<double>(members[c]));
  }
  // Centres a just visible step apart are one colour.
  std::vector<Lab> kept;
  // The earlier centre stays and the later one is dropped, not averaged: 0.015 apart become one,
  // 0.03 apart remain two.
  for (const Lab& c : centres) {
    bool near = false;
    for (const Lab& k : kept) near = near || Distance2(c, k) < kSameColor * kSameColor;
    if (!near) kept.push_back(c);
  }
  if (kept.size() < 2) {
    result.flat = true;
    return result;
  }
  result.labels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // Looks at the cancel flag once every 65,536 pixels to keep the loop cheap.
    if ((i & 0xFFFF) == 0 && cancelled()) return {};
    // Searches kept, not centres, so that labels match the colours listed below. They are 16 bits
    // wide, which bounds the useful maxColors at 65,536.
    result.labels[i] = static_cast<uint16_t>(Nearest(pixels[i], kept));
  }
  for (const Lab& c : kept) result.colors.push_back(FromOklab(c));
  return result;
}
