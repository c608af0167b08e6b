#include "app/ui-kit/QuitPrompt.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "app/ui-kit/PopupManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"

bool QuitPrompt::OnDesktop() {
  std::string kind = engine::Device::Kind();
  std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
  return kind != "phone" && kind != "tablet";
}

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
