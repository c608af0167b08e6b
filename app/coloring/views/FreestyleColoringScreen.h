#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

namespace engine::ui {
class Button;
}

// The freestyle interface's buttons: undo, redo and ready (leave). Undo and redo look
// disabled (faded, taking no presses) while there is nothing to undo or redo.
class FreestyleColoringScreen : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> undo;
  engine::Ref<engine::ui::Button> redo;
  engine::Ref<engine::ui::Button> ready;

  void OnUndo();
  void OnRedo();
  void OnReady();

 protected:
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscription undoListener, redoListener, readyListener;
};
