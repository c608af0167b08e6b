#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/ui/pointer_handlers.h"

// Press feedback: the element shrinks to targetScale while pressed and springs back
// to originScale when released or left. Each change takes timeScale seconds and is
// eased by curve, unclamped, so a curve rising above 1 overshoots.
class UIButtonScale : public engine::Component,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler,
                      public engine::ui::IPointerExitHandler {
 public:
  engine::Vector3 originScale{1, 1, 1};
  engine::Vector3 targetScale{0.9f, 0.9f, 0.9f};
  std::function<float(float)> curve = [](float t) { return t; };
  float timeScale = 0.2f;
  engine::Vector3 m_currentOrigin;

  // Restarts the current change from its beginning.
  void Play();

  void OnPointerDown(engine::ui::PointerEventData& data) override;
  void OnPointerUp(engine::ui::PointerEventData& data) override;
  void OnPointerExit(engine::ui::PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float m_countTime = 0;
  bool m_isPlaying = false;
  engine::Vector3 m_currentTarget;
  void StartChange(engine::Vector3 to);
};
