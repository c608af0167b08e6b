/*
 * Converts between sRGB colours and CIELAB and measures how far apart two Lab colours look.
 * FromColor goes through linear light and XYZ to Lab, and ToColor walks the same steps backwards
 * with the inverse helpers. DeltaE works on Lab values alone, so a colour converted once can be
 * compared many times.
 */
#include "app/artwork-maker/lab_color.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artwork {

namespace {

constexpr double kWhiteX = 0.95047, kWhiteY = 1.0, kWhiteZ = 1.08883;

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double FromLinear(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }
// Both branches meet at the threshold: there the cube root is 6/29, and the line gives (8 + 16) /
// 116, the same value.
double LabF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
double LabFInverse(double t) { return t * t * t > 216.0 / 24389.0 ? t * t * t : (116.0 * t - 16.0) / (24389.0 / 27.0); }
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

}  // namespace

LabColor LabColor::FromColor(const engine::Color& c) {
  double r = ToLinear(std::clamp<double>(c.r, 0, 1));
  double g = ToLinear(std::clamp<double>(c.g, 0, 1));
  double b = ToLinear(std::clamp<double>(c.b, 0, 1));
  // Dividing by the white point gives white x = y = z = 1, hence l = 100 with a and b at 0, up to
  // rounding.
  double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / kWhiteX;
  double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / kWhiteY;
  double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / kWhiteZ;
  double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

engine::Color LabColor::ToColor() const {
  double fy = (l + 16.0) / 116.0;
  double fx = fy + a / 500.0;
  double fz = fy - b / 200.0;
  double x = LabFInverse(fx) * kWhiteX, y = LabFInverse(fy) * kWhiteY, z = LabFInverse(fz) * kWhiteZ;
  double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
  double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
  double bl = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
  // Lab can name colours outside sRGB. They are clamped channel by channel, so converting the
  // result back need not return the same Lab value.
  auto channel = [](double v) { return static_cast<float>(std::clamp(FromLinear(std::clamp(v, 0.0, 1.0)), 0.0, 1.0)); };
  return {channel(r), channel(g), channel(bl), 1.0f};
}

double LabColor::DeltaE(const LabColor& x, const LabColor& y) {
  // CIEDE2000 (Sharma, Wu and Dalal's formulation), kL = kC = kH = 1.
  double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
  double cMean = (c1 + c2) / 2.0;
  double c7 = std::pow(cMean, 7.0);
  // g raises a by up to half for greyish colours and fades towards 0 as chroma grows. The 25^7
  // term also keeps the divisor above zero when both colours are grey.
  double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
  double a1 = (1.0 + g) * x.a, a2 = (1.0 + g) * y.a;
  double c1p = std::hypot(a1, x.b), c2p = std::hypot(a2, y.b);
  auto hue = [](double b, double a) {
    if (a == 0.0 && b == 0.0) return 0.0;
    double h = Degrees(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
  };
  double h1 = hue(x.b, a1), h2 = hue(y.b, a2);
  double dL = y.l - x.l;
  double dC = c2p - c1p;
  double dh = 0.0;
  if (c1p * c2p != 0.0) {
    dh = h2 - h1;
    // Takes the short way round the hue circle: 350 to 10 gives -340, then 20.
    if (dh > 180.0) dh -= 360.0;
    if (dh < -180.0) dh += 360.0;
  }
  double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2.0));
  double lMean = (x.l + y.l) / 2.0;
  double cpMean = (c1p + c2p) / 2.0;
  double hMean = h1 + h2;
  // The mean follows the same short way: 350 and 10 average to 0, not 180. If one colour is grey
  // its hue is 0, so the sum is already the other one's hue.
  if (c1p * c2p != 0.0) {
    if (std::fabs(h1 - h2) <= 180.0)
      hMean = (h1 + h2) / 2.0;
    else
      hMean = (h1 + h2 < 360.0) ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
  }
  double t = 1.0 - 0.17 * std::cos(Radians(hMean - 30.0)) + 0.24 * std::cos(Radians(2.0 * hMean)) +
             0.32 * std::cos(Radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(Radians(4.0 * hMean - 63.0));
  double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
  double cp7 = std::pow(cpMean, 7.0);
  double rc = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
  double l50 = (lMean - 50.0) * (lMean - 50.0);
  double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
  double sc = 1.0 + 0.045 * cpMean;
  double sh = 1.0 + 0.015 * cpMean * t;
  // Couples the chroma and hue differences; dTheta peaks at a mean hue of 275, in the blues, and
  // rc fades to nothing at low chroma.
  double rt = -std::sin(Radians(2.0 * dTheta)) * rc;
  double tl = dL / sl, tc = dC / sc, th = dH / sh;
  return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

}  // namespace artwork
