#include "app/scene-flow/views/StartScreen.h"

#include "app/scene-flow/SceneSwitcher.h"
#include "app/common/SceneNames.h"
#include "app/ui-kit/QuitPrompt.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

void StartScreen::Awake() {
  if (engine::ui::Button* button = btnStart.Get()) {
    engine::Ref<StartScreen> self = GetRef<StartScreen>();
    button->onClick.AddPermanent([self] {
      if (StartScreen* screen = self.Get()) screen->OnStartPress();
    });
  }
}

void StartScreen::Show() {
  AScreen::Show();
  Object()->SetAsFirstSibling();
}

void StartScreen::OnStartPress() { SceneSwitcher::Create()->FadeOutToScene(SceneNames::MAIN); }

void StartScreen::OnBack() {
  AScreen::OnBack();
  UIScreenManager* screens = UIScreenManager::InstanceOrNull();
  if (screens && screens->screenStacks.size() == 1) QuitPrompt::QuitOrAsk();
}
