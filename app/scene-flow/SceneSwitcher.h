#pragma once

#include <string>

#include "app/common/singleton/SingletonPersistent.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

namespace engine::ui {
class Animator;
class CanvasGroup;
}  // namespace engine::ui

// The full-screen fade between the app's parts. Its animator holds the states
// "FadeOut" (the screen gets covered) and "FadeIn" (it clears again); the end of
// "FadeOut" switches to the recorded part through the scene manager. Built by the
// template "Prefabs/UI/SceneSwitcher"; without an animator every switch is a cut.
class SceneSwitcher : public SingletonPersistent<SceneSwitcher> {
 public:
  static constexpr const char* kTemplatePath = "Prefabs/UI/SceneSwitcher";

  engine::Ref<engine::ui::Animator> animator;
  // The cover; it takes the touches while a fade runs.
  engine::Ref<engine::ui::CanvasGroup> cover;
  std::string sceneToLoad;

  // The switcher of the run, made from its template when there is none yet.
  static SceneSwitcher* Create();

  // Fades out, then switches to sceneToLoad.
  void FadeOutToScene(const std::string& sceneToLoad);
  // The end of "FadeOut": switches to the recorded part, if any.
  void OnFadeOutComplete();
  // Fades out without a target; the end of it switches nothing.
  void FadeOut();
  void FadeIn();
  // Records the part and switches at once, without a fade.
  void LoadScene(const std::string& sceneToLoad);

  // A fade is running or the screen is covered.
  bool IsFading() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnStateEnded(const std::string& state);
  // The end of the start-up loading: to the main part, unless the player is leaving the
  // splash already.
  void OnEndStartupLoading();
  engine::Subscription stateEnded;
  engine::Subscription fadeIn;
  engine::Subscription endStartupLoading;
};
