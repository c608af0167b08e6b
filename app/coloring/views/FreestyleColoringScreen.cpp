#include "app/coloring/views/FreestyleColoringScreen.h"

#include "app/coloring/SVGManager.h"
#include "app/coloring/views/ColoringScreen.h"
#include "app/common/singleton/Singleton.h"
#include "engine/ui/button.h"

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

void FreestyleColoringScreen::OnUndo() {
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->Undo();
}

void FreestyleColoringScreen::OnRedo() {
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->Redo();
}

void FreestyleColoringScreen::OnReady() {
  ColoringScreen* screen = nullptr;
  if (SVGManager* manager = SVGManager::InstanceOrNull()) screen = manager->coloring.Get();
  if (!screen) screen = singleton_detail::FindInLoadedScenes<ColoringScreen>();
  if (screen) screen->OnBackButtonPress();
}
