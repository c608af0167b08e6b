/*
 * Computes easing curves as closed-form polynomials of t. Input is not clamped, so callers keep t
 * within 0 to 1.
 */
#include "engine/ui/easing.h"

namespace engine::ui {
namespace {
constexpr float kBack = 1.70158f;
}

float Easing::Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // Both halves give 0.5 at t = 0.5, so the curve has no jump.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    // At t = 0.5 this is about -0.088, the dip below the start.
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
  }
  return t;
}

std::function<float(float)> Easing::Curve(Ease ease) {
  return [ease](float t) { return Evaluate(ease, t); };
}

}  // namespace engine::ui
