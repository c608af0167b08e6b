/*
 * Runs a switch as a chain of events. FadeOutToScene records the target and plays "FadeOut"; the
 * end of that state calls GlobalSceneManager::LoadScene, whose OnFadeIn event plays "FadeIn", and
 * the end of that one releases the touches. The target has to stay in sceneToLoad until the cover
 * is complete. The subscriptions last from OnEnable to OnDisable.
 */
#include "app/scene-flow/SceneSwitcher.h"

#include "app/common/SceneNames.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "engine/core/resources.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"

SceneSwitcher* SceneSwitcher::Create() {
  // A live switcher comes first, then the template; Instance() is the fallback when the template
  // is not registered or its object carries no switcher.
  if (SceneSwitcher* live = InstanceOrNull()) return live;
  if (engine::Resources::HasTemplate(kTemplatePath))
    if (engine::GameObject* object = engine::Resources::Instantiate(kTemplatePath))
      if (auto* switcher = object->GetComponent<SceneSwitcher>()) return switcher;
  return Instance();
}

void SceneSwitcher::Awake() {
  SingletonPersistent<SceneSwitcher>::Awake();
  if (IsDuplicate()) return;
  // A reference that is already set wins over the animator on the same object.
  if (!animator)
    if (auto* own = Object()->GetComponent<engine::ui::Animator>()) animator = own->GetRef<engine::ui::Animator>();
}

void SceneSwitcher::OnEnable() {
  if (IsDuplicate()) return;
  if (engine::ui::Animator* a = animator.Get())
    stateEnded = a->stateEnded.Add([this](const std::string& state) { OnStateEnded(state); });
  fadeIn = GlobalSceneManager::OnFadeIn.Add([this] { FadeIn(); });
  endStartupLoading = GlobalSceneManager::OnEndStartupLoading.Add([this] { OnEndStartupLoading(); });
}

void SceneSwitcher::OnDisable() {
  stateEnded.Reset();
  fadeIn.Reset();
  endStartupLoading.Reset();
}

void SceneSwitcher::OnEndStartupLoading() {
  // A fade without a target does not count as leaving: FadeOut() empties sceneToLoad, so the
  // switch to the main part still goes ahead.
  if (IsFading() && !sceneToLoad.empty()) return;  // the player is leaving already
  FadeOutToScene(SceneNames::MAIN);
}

void SceneSwitcher::OnStateEnded(const std::string& state) {
  if (state == "FadeOut") OnFadeOutComplete();
  else if (state == "FadeIn")
    if (engine::ui::CanvasGroup* group = cover.Get()) group->blocksRaycasts = false;
}

void SceneSwitcher::FadeOutToScene(const std::string& name) {
  sceneToLoad = name;
  engine::ui::Animator* a = animator.Get();
  if (!a) {
    GlobalSceneManager::Instance()->LoadScene(name);
    return;
  }
  if (engine::ui::CanvasGroup* group = cover.Get()) group->blocksRaycasts = true;
  a->Play("FadeOut");
}

void SceneSwitcher::OnFadeOutComplete() {
  if (sceneToLoad.empty()) return;
  GlobalSceneManager::Instance()->LoadScene(sceneToLoad);
}

void SceneSwitcher::FadeOut() {
  // Without this, the end of the fade would switch to the target of an earlier one.
  sceneToLoad.clear();
  if (engine::ui::Animator* a = animator.Get()) {
    if (engine::ui::CanvasGroup* group = cover.Get()) group->blocksRaycasts = true;
    a->Play("FadeOut");
  }
}

void SceneSwitcher::FadeIn() {
  if (engine::ui::Animator* a = animator.Get()) a->Play("FadeIn");
}

void SceneSwitcher::LoadScene(const std::string& name) {
  sceneToLoad = name;
  GlobalSceneManager::Instance()->LoadScene(name);
}

bool SceneSwitcher::IsFading() const {
  const engine::ui::Animator* a = animator.Get();
  return a && (a->IsInState("FadeOut") || a->IsInState("FadeIn"));
}
