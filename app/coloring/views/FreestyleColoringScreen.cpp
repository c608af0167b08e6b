/*
 * Connects three buttons to the undo, redo and finish actions, and polls SVGManager each frame so
 * that undo and redo show whether they can be used. The click subscriptions are taken on enable
 * and dropped on disable.
 */
#include "app/coloring/views/FreestyleColoringScreen.h"

#include "app/coloring/SVGManager.h"
#include "app/coloring/views/ColoringScreen.h"
#include "app/common/singleton/Singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"

void FreestyleColoringScreen::OnEnable() {
  if (auto* button = undo.Get()) undoListener = button->onClick.Add([this] { OnUndo(); });
  if (auto* button = redo.Get()) redoListener = button->onClick.Add([this] { OnRedo(); });
  if (auto* button = ready.Get()) readyListener = button->onClick.Add([this] { OnReady(); });
}

void FreestyleColoringScreen::OnDisable() {
  undoListener.Reset();
  redoListener.Reset();
  readyListener.Reset();
}

namespace {
void ShowEnabled(engine::ui::Button* button, bool enabled) {
  // Update calls this every frame, so an unchanged state returns before anything is written or a
  // component is looked up.
  if (!button || button->IsInteractable() == enabled) return;
  button->SetInteractable(enabled);
  auto* group = button->GetComponent<engine::ui::CanvasGroup>();
  // The fading group is added on the first change of state, so a button needs no CanvasGroup of
  // its own beforehand.
  if (!group) group = button->Object()->AddComponent<engine::ui::CanvasGroup>();
  group->alpha = enabled ? 1.0f : 0.4f;
}
}  // namespace

void FreestyleColoringScreen::Update() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  // Without a manager both buttons count as disabled.
  ShowEnabled(undo.Get(), manager && manager->CanUndo());
  ShowEnabled(redo.Get(), manager && manager->CanRedo());
}

void FreestyleColoringScreen::OnUndo() {
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->Undo();
}

void FreestyleColoringScreen::OnRedo() {
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->Redo();
}

void FreestyleColoringScreen::OnReady() {
  ColoringScreen* screen = nullptr;
  if (SVGManager* manager = SVGManager::InstanceOrNull()) screen = manager->coloring.Get();
  // Falls back to a scene search when there is no manager or it holds no coloring screen.
  if (!screen) screen = singleton_detail::FindInLoadedScenes<ColoringScreen>();
  if (screen) screen->FinishFreestyle();
}
