#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class AScreen;
class UINotification;

namespace engine {
class Camera;
}

// The screen stack of a scene: creates screens from their templates under uiRoot,
// shows, hides and stacks them, and turns the back key into a back step on the top
// screen. activeScreens and screenStacks keep the top at index 0.
class UIScreenManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> uiRoot;
  std::string firstScreen;
  engine::Ref<engine::GameObject> overlay;
  engine::Ref<UINotification> notification;

  std::map<std::string, engine::Ref<AScreen>> loadedScreens;
  std::vector<engine::Ref<AScreen>> activeScreens;
  std::vector<std::string> screenStacks;

  // The registered manager; without one, a bare manager (no uiRoot) is made.
  static UIScreenManager* Instance();
  static UIScreenManager* InstanceOrNull();
  engine::Camera* UICamera() const { return uiCamera.Get(); }

  void Show(const std::string& screenName);
  void ShowHidden(const std::string& screenName);
  void Hide(const std::string& screenName);
  void Hide(const std::string& screenName, std::function<void()> hideCallback);
  void Back();
  // The back key's first use: closes a popup or the device's share sheet on screen and
  // says whether there was one (then the key steps back no further).
  static bool CloseOverlay();
  void BackHidden();
  void ForceBackHidden(const std::string& screenName);
  void ExecuteHideCallback();
  void ClearStacks(const std::string& screenName);
  void Remove(AScreen* uiScreen);
  AScreen* GetActiveScreen(const std::string& screenName) const;
  bool IsVisible(const std::string& screenName) const { return GetActiveScreen(screenName) != nullptr; }
  std::vector<AScreen*> GetActiveScreenList() const;
  template <typename T>
  T* GetScreenComponent() const {
    engine::GameObject* top = TopScreenObject();
    return top ? top->GetComponent<T>() : nullptr;
  }
  // The template's resource path, resolved on first use; nullopt when there is none.
  std::optional<std::string> GetScreenTemplate(const std::string& screenName);
  void ShowOverlay();
  void HideOverlay();

  // The save-to-gallery result: logs it and, on success, shows the notification.
  void OnSaveGalleryUpdated(bool success, const std::string& path);
  // The save-to-gallery handler: the registered manager's, or, with none, the log line
  // and the toast on its own canvas.
  static void ReportSaveResult(bool success, const std::string& path);
  // Shows text on a toast of its own above every screen (a link no program could open).
  static void ShowToast(const std::string& text);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::string screenTemplateLocation = "Prefabs/UI/Screens";
  engine::Ref<engine::Camera> uiCamera;
  // Template paths already resolved, by template name.
  std::map<std::string, std::string> loadedTemplates;
  std::vector<std::string> loadedScreenNames;
  engine::GameObject* TopScreenObject() const;
  // The loaded screen of that name, unless it is gone or waiting to be destroyed.
  AScreen* LoadedScreen(const std::string& screenName);
  static std::string HideTaskName(const std::string& screenName);
  engine::Task HideTask(engine::Ref<AScreen> screen, std::function<void()> hideCallback);
  void FinishHide(AScreen* screen, const std::function<void()>& hideCallback);
  void PruneActive();
};
