// Easing curves for tweens and clips: f(0) = 0 and f(1) = 1; the back curves overshoot
// (InBack dips below 0 first, OutBack rises above 1 before settling).
#pragma once

#include <functional>

namespace engine::ui {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InBack, OutBack };

class Easing {
 public:
  static float Evaluate(Ease ease, float t);
  // The curve as a function of t, for components that take an animation curve.
  static std::function<float(float)> Curve(Ease ease);
};

}  // namespace engine::ui
