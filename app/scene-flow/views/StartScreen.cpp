/*
 * Brings up the start button of the splash's first screen and leads from it to the main scene.
 * OnEnable opens three ways to the same reveal: works that are already loaded, the loaded event,
 * and a delayed call. The first to arrive shows the button, and a later one finds it active and
 * does nothing. OnDisable takes back the subscription and the delayed call, so the next enable
 * sets up both afresh.
 */
#include "app/scene-flow/views/StartScreen.h"

#include "app/gallery/GalleryManager.h"
#include "app/previews/GalleryPreviews.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "app/ui-kit/DesignTokens.h"
#include "app/common/SceneNames.h"
#include "app/ui-kit/QuitPrompt.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/tween.h"

void StartScreen::Awake() {
  if (engine::ui::Button* button = btnStart.Get()) {
    engine::Ref<StartScreen> self = GetRef<StartScreen>();
    button->onClick.AddPermanent([self] {
      if (StartScreen* screen = self.Get()) screen->OnStartPress();
    });
  }
}

void StartScreen::OnEnable() {
  loadedListener = GalleryPreviews::OnSavedWorksLoaded.Add([this] { ShowStart(); });
  GalleryManager* gallery = GalleryManager::InstanceOrNull();
  // The loading may have ended before this screen was enabled, and the event alone would then
  // leave the button to the fallback delay.
  if (gallery && gallery->SavedWorksLoaded()) ShowStart();
  engine::Ref<StartScreen> self = GetRef<StartScreen>();
  Invoke("ShowStart", kStartFallbackSeconds, [self] {
    if (StartScreen* screen = self.Get()) screen->ShowStart();
  });
}

void StartScreen::OnDisable() {
  loadedListener.Reset();
  CancelInvoke("ShowStart");
}

// The ActiveSelf check keeps a second trigger from shrinking a visible button back to 0.9 and
// replaying the growth.
void StartScreen::ShowStart() {
  if (engine::ui::Button* button = btnStart.Get(); button && !button->Object()->ActiveSelf()) {
    button->Object()->SetActive(true);
    button->Object()->SetLocalScale({0.9f, 0.9f, 0.9f});
    engine::ui::Tween::ScaleTo(button->Object(), {1, 1, 1}, DesignTokens::kMotionBase, engine::ui::Ease::OutBack);
  }
}

bool StartScreen::StartShown() const {
  const engine::ui::Button* button = btnStart.Get();
  return button && button->Object()->ActiveInHierarchy();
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
