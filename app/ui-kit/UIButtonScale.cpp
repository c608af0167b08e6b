/*
 * Scales an element in answer to pointer events. Each event starts a change from the scale of that
 * moment, so a release halfway through a press does not jump, and Update carries it on.
 */
#include "app/ui-kit/UIButtonScale.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

void UIButtonScale::OnEnable() {
  Object()->SetLocalScale(originScale);
  m_isPlaying = false;
}

void UIButtonScale::Play() {
  m_countTime = 0;
  m_isPlaying = true;
}

void UIButtonScale::StartChange(engine::Vector3 to) {
  m_currentOrigin = Object()->LocalScale();
  m_currentTarget = to;
  Play();
}

void UIButtonScale::OnPointerDown(engine::ui::PointerEventData&) { StartChange(targetScale); }
void UIButtonScale::OnPointerUp(engine::ui::PointerEventData&) { StartChange(originScale); }
void UIButtonScale::OnPointerExit(engine::ui::PointerEventData&) { StartChange(originScale); }

void UIButtonScale::Update() {
  if (!m_isPlaying || timeScale <= 0) return;
  // Progress is a fraction: at timeScale 0.2 a 0.05 second frame adds 0.25, so four frames finish
  // the change.
  m_countTime += engine::Time::DeltaTime() / timeScale;
  if (m_countTime >= 1) {
    Object()->SetLocalScale(m_currentTarget);
    m_isPlaying = false;
    return;
  }
  float k = curve ? curve(m_countTime) : m_countTime;
  Object()->SetLocalScale(m_currentOrigin + (m_currentTarget - m_currentOrigin) * k);
}
