/*
 * Opens and closes a screen by passing its object's name to the screen manager, with optional
 * enter and exit clips. OnBack either lets ExitTask play the exit clip and then hide the screen,
 * or hands over to the manager at once.
 */
#include "app/ui-kit/AScreen.h"

#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/game_object.h"

std::string AScreen::ScreenName() const { return Object() ? Object()->Name() : std::string(); }

engine::ui::AnimationPlayer* AScreen::EnsureAnimation() {
  // The assigned player wins, then one already on the object, then a new one, which is remembered
  // for later calls.
  if (auto* player = assignedAnimation.Get()) return player;
  auto* player = GetComponent<engine::ui::AnimationPlayer>();
  if (!player) player = Object()->AddComponent<engine::ui::AnimationPlayer>();
  assignedAnimation = player->GetRef<engine::ui::AnimationPlayer>();
  return player;
}

void AScreen::Show() {
  UIScreenManager::Instance()->ShowHidden(ScreenName());
  if (!enterClip) return;
  engine::ui::AnimationPlayer* player = EnsureAnimation();
  if (!player->GetClip(CLIP_ENTER_NAME)) player->AddClip(enterClip, CLIP_ENTER_NAME);
  player->Play(CLIP_ENTER_NAME);
}

void AScreen::Hide() { UIScreenManager::Instance()->Hide(ScreenName()); }

void AScreen::Hide(std::function<void()> hideCallback) {
  UIScreenManager::Instance()->Hide(ScreenName(), std::move(hideCallback));
}

void AScreen::OnBack() {
  if (exitClip) {
    if (!isExiting) {
      // Set before the task starts, so a second back press during the clip cannot start another
      // exit.
      isExiting = true;
      StartTask(ExitTask(), "exit");
    }
    return;
  }
  if (isExiting) return;
  if (isSwitch) UIScreenManager::Instance()->ForceBackHidden(ScreenName());
  else UIScreenManager::Instance()->BackHidden();
}

engine::Task AScreen::ExitTask() {
  engine::ui::AnimationPlayer* player = EnsureAnimation();
  if (!player->GetClip(CLIP_EXIT_NAME)) player->AddClip(exitClip, CLIP_EXIT_NAME);
  player->Play(CLIP_EXIT_NAME);
  // The screen below shows while the exit clip plays.
  UIScreenManager::Instance()->ExecuteHideCallback();
  // The weak reference becomes null if the player is destroyed, which ends the wait.
  auto ref = assignedAnimation;
  while (ref && ref->IsPlaying()) co_await engine::NextFrame();
  UIScreenManager::Instance()->Hide(ScreenName());
}

void AScreen::OnDestroy() {
  if (UIScreenManager* manager = UIScreenManager::InstanceOrNull()) manager->Remove(this);
}
