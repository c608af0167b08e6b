/*
 * Each show restarts the closing task: with a delay of 2 seconds, a second show at 1.5 keeps the
 * toast until 3.5.
 */
#include "app/ui-kit/UINotification.h"

#include "engine/core/game_object.h"

void UINotification::OnEnable() { Object()->SetAsLastSibling(); }

void UINotification::OnShow() {
  Object()->SetActive(true);
  StopTask("close");
  StartTask(CloseLater(), "close");
}

void UINotification::OnClickClose() {
  StopTask("close");
  Object()->SetActive(false);
}

engine::Task UINotification::CloseLater() {
  co_await engine::Seconds(delayToClose);
  Object()->SetActive(false);
}
