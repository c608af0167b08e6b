/*
 * Answers a back that has nothing left to return to. On a mobile platform it requests the quit
 * with code 0 at once; elsewhere it shows a popup, where Quit's callback makes the same request
 * and Cancel carries no callback.
 */
#include "app/ui-kit/QuitPrompt.h"

#include <memory>
#include <string>

#include "app/common/PlatformDetect.h"
#include "app/ui-kit/PopupManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"

bool QuitPrompt::OnDesktop() { return !PlatformDetect::IsMobilePlatform(); }

void QuitPrompt::QuitOrAsk() {
  if (!OnDesktop()) {
    engine::Log::Info("[Screens] Back on the first screen: quitting");
    engine::Engine::Instance().RequestQuit(0);
    return;
  }
  Popup popup;
  popup.title = Tr(kTitle);
  popup.AddAction({Tr(kQuit), ColorCode::CC_RED, ActionType::Yes, [] { engine::Engine::Instance().RequestQuit(0); }});
  popup.AddAction({Tr(kCancel), ColorCode::CC_GREEN, ActionType::No, nullptr});
  std::make_shared<PopupManager>()->Show(popup, true);
}
