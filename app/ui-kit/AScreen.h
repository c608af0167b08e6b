#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/animation_clip.h"
#include "engine/ui/animation_player.h"
#include "engine/ui/pointer_handlers.h"

// Base of every full-screen panel. The screen manager creates screens from their
// templates and shows, hides and stacks them; a screen overrides Show and OnBack and
// calls these base versions. A click on the screen's own background is consumed.
class AScreen : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  static constexpr const char* CLIP_ENTER_NAME = "ClipEnter";
  static constexpr const char* CLIP_EXIT_NAME = "ClipExit";

  bool isModal = false;
  bool isRootScreen = false;
  bool isSwitch = false;
  std::shared_ptr<engine::ui::AnimationClip> enterClip;
  std::shared_ptr<engine::ui::AnimationClip> exitClip;
  engine::Ref<engine::ui::AnimationPlayer> assignedAnimation;
  bool isExiting = false;

  std::string ScreenName() const;
  bool IsModal() const { return isModal; }
  bool IsRootScreen() const { return isRootScreen; }
  bool IsSwitch() const { return isSwitch; }

  virtual void Show();
  virtual void Hide();
  virtual void Hide(std::function<void()> hideCallback);
  virtual void OnBack();

  void OnPointerClick(engine::ui::PointerEventData&) override {}

 protected:
  void OnDestroy() override;

 private:
  engine::ui::AnimationPlayer* EnsureAnimation();
  engine::Task ExitTask();
};
