/*
 * Runs the screens made from templates and the history that back steps through, and shows the
 * toasts for saves and messages. loadedScreens maps names to instances, activeScreens lists the
 * shown ones and screenStacks the history, both newest first. Show finds or builds an instance and
 * calls its own Show; ShowHidden enters a screen in the lists and activates it, and Hide takes it
 * out of the active list. BackHidden joins them: once the front screen is hidden, its callback
 * drops that name and shows the next.
 */
#include "app/ui-kit/UIScreenManager.h"

#include <algorithm>
#include <filesystem>

#include "app/common/Translate.h"
#include "app/ui-kit/PopupManager.h"
#include "app/ui-kit/AScreen.h"
#include "app/ui-kit/QuitPrompt.h"
#include "app/ui-kit/UINotification.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/core/resources.h"
#include "engine/core/string_format.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"
#include "engine/ui/back_key.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {
// For /pics/cat.png the message names /pics. A bare cat.png has no parent folder, so the path
// itself is shown.
std::string SavedInFolderText(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return engine::Format(Tr("Saved in {0}"), folder.empty() ? path : folder);
}

engine::Ref<UIScreenManager>& Registered() {
  static engine::Ref<UIScreenManager> instance;
  return instance;
}

// The toast that confirms a save when the manager has none to show, or is inactive (as
// the main part's is while colouring): the notification template on a canvas of its
// own above every screen, built once per scene.
UINotification* StandaloneToast(engine::Ref<UINotification>& toast, const char* name) {
  if (UINotification* live = toast.Get()) return live;
  engine::GameObject* host = engine::GameObject::Create(name);
  host->AddComponent<engine::ui::Canvas>()->sortingOrder = 150;
  engine::ui::RectTransform::Of(host);
  engine::GameObject* built = engine::Resources::Instantiate("Prefabs/UI/Notification", host);
  UINotification* made = built ? built->GetComponent<UINotification>() : nullptr;
  // Without the toast component the canvas is useless, and keeping it would add another one at
  // every try.
  if (!made) {
    engine::GameObject::Destroy(host);
    return nullptr;
  }
  toast = made->GetRef<UINotification>();
  return made;
}

UINotification* StandaloneSaveToast() {
  static engine::Ref<UINotification> toast;
  return StandaloneToast(toast, "SaveToast");
}

// Logs a save's result and, on success, confirms it with own, or with the standalone
// toast when own is null.
void ShowSaveResult(bool success, const std::string& path, UINotification* own) {
  engine::Log::Info(engine::Format("[Gallery] Success: {0}, Path: {1}", success ? "True" : "False", path));
  if (!success) return;
  UINotification* toast = own ? own : StandaloneSaveToast();
  if (!toast) return;
  // On the desktop the player looks for the file in a folder: the message names it.
  if (engine::ui::Text* label = toast->txtMsg.Get(); label && QuitPrompt::OnDesktop() && !path.empty())
    label->SetText(SavedInFolderText(path));
  toast->OnShow();
}
}  // namespace

// Unlike Instance, this creates nothing, so callers must expect null.
UIScreenManager* UIScreenManager::InstanceOrNull() { return Registered().Get(); }

void UIScreenManager::ShowToast(const std::string& text) {
  // A Ref apart from the save toast's, so a message does not overwrite the text of that toast.
  static engine::Ref<UINotification> toast;
  UINotification* shown = StandaloneToast(toast, "MessageToast");
  if (!shown) return;
  if (engine::ui::Text* label = shown->txtMsg.Get()) label->SetText(text);
  // Set before OnShow starts the closing task that reads it.
  shown->delayToClose = 5.0f;
  shown->OnShow();
}

UIScreenManager* UIScreenManager::Instance() {
  if (UIScreenManager* live = Registered().Get()) return live;
  // A bare manager: empty tables and no uiRoot, so shows do nothing.
  auto* object = engine::GameObject::Create("UIScreenManager");
  auto* manager = object->AddComponent<UIScreenManager>();
  // Awake registers the component too; doing it here as well makes the result independent of when
  // Awake runs.
  Registered() = manager->GetRef<UIScreenManager>();
  return manager;
}

void UIScreenManager::Awake() {
  Registered() = GetRef<UIScreenManager>();
}

void UIScreenManager::OnDestroy() {
  // Another manager may have registered itself since, and its entry must stay.
  if (Registered().Get() == this) Registered().Reset();
}

// This runs on re-enabling too, where Show leaves a first screen that is still active as it is.
void UIScreenManager::OnEnable() {
  if (!firstScreen.empty()) Show(firstScreen);
  HideOverlay();
}

void UIScreenManager::Update() {
  // One press does one thing: if it closes a popup or the share sheet, the screens do not see it.
  if (engine::ui::BackKey::WentDown() && !CloseOverlay()) Back();
}

void UIScreenManager::ReportSaveResult(bool success, const std::string& path) {
  if (UIScreenManager* manager = InstanceOrNull()) return manager->OnSaveGalleryUpdated(success, path);
  // No manager has run yet (the game opened straight into colouring).
  ShowSaveResult(success, path, nullptr);
}

void UIScreenManager::OnSaveGalleryUpdated(bool success, const std::string& path) {
  ShowSaveResult(success, path, IsActiveAndEnabled() ? notification.Get() : nullptr);
}

// Returns the template path, or nothing when no such template is registered. The key is the part
// after the last slash, so a screen first asked for as Menus/Home can then be found as Home.
std::optional<std::string> UIScreenManager::GetScreenTemplate(const std::string& screenName) {
  if (auto it = loadedTemplates.find(screenName); it != loadedTemplates.end()) return it->second;
  std::string path = screenTemplateLocation + "/" + screenName;
  if (!engine::Resources::HasTemplate(path)) return std::nullopt;
  std::string templateName = path.substr(path.rfind('/') + 1);
  loadedTemplates[templateName] = path;
  return path;
}

namespace {
// A screen waiting to be destroyed at the end of the frame counts as absent: showing
// it again would show an object that is about to go.
AScreen* Live(const engine::Ref<AScreen>& ref) {
  AScreen* s = ref.Get();
  return s && !s->Object()->IsDestroyPending() ? s : nullptr;
}
}  // namespace

// Call this before using front() directly: the entries it leaves are live, so front() needs no
// null check.
void UIScreenManager::PruneActive() {
  std::erase_if(activeScreens, [](const engine::Ref<AScreen>& s) { return !Live(s); });
}

AScreen* UIScreenManager::LoadedScreen(const std::string& screenName) {
  auto it = loadedScreens.find(screenName);
  if (it == loadedScreens.end()) return nullptr;
  if (AScreen* s = Live(it->second)) return s;
  // Forgetting the stale entry lets the next Show build a new instance.
  loadedScreens.erase(it);
  return nullptr;
}

AScreen* UIScreenManager::GetActiveScreen(const std::string& screenName) const {
  for (const auto& ref : activeScreens)
    if (AScreen* s = Live(ref); s && s->ScreenName() == screenName) return s;
  return nullptr;
}

std::vector<AScreen*> UIScreenManager::GetActiveScreenList() const {
  std::vector<AScreen*> out;
  for (const auto& ref : activeScreens)
    if (AScreen* s = Live(ref)) out.push_back(s);
  return out;
}

engine::GameObject* UIScreenManager::TopScreenObject() const {
  for (const auto& ref : activeScreens)
    if (AScreen* s = Live(ref)) return s->Object();
  return nullptr;
}

// Does nothing if the screen is already active, there is no root to build under, or the template
// is unknown. A loaded but hidden instance is reused.
void UIScreenManager::Show(const std::string& screenName) {
  if (GetActiveScreen(screenName) || !uiRoot) return;
  std::optional<std::string> path = GetScreenTemplate(screenName);
  if (!path) return;
  AScreen* screen = LoadedScreen(screenName);
  if (!screen) {
    engine::GameObject* object = engine::Resources::Instantiate(*path, uiRoot.Get(), false);
    if (!object) return;
    object->SetLocalScale({1, 1, 1});
    object->SetLocalPosition({0, 0, 0});
    object->SetLocalRotation(engine::Quaternion::Identity());
    object->SetName(screenName);
    // The new screen stays inactive until ShowHidden has entered it in the lists.
    object->SetActive(false);
    screen = object->GetComponent<AScreen>();
    if (!screen) {
      engine::Log::Error("[UIScreenManager] Template '" + *path + "' has no screen component");
      engine::GameObject::Destroy(object);
      return;
    }
    // ShowHidden gives up on a screen it cannot find in loadedScreens, so the entry is made before
    // the screen's own Show runs.
    loadedScreens[screenName] = screen->GetRef<AScreen>();
    // The name may be left over from an earlier instance; removing it first keeps one entry for
    // each name.
    std::erase(loadedScreenNames, screenName);
    loadedScreenNames.push_back(screenName);
  }
  screen->Show();
}

// Makes a loaded screen the front one. A non-modal screen first hides the others, while a modal
// one leaves them active beneath it. A root screen also clears the history.
void UIScreenManager::ShowHidden(const std::string& screenName) {
  if (GetActiveScreen(screenName) || !uiRoot || !GetScreenTemplate(screenName)) return;
  AScreen* loaded = LoadedScreen(screenName);
  if (!loaded) return;
  engine::Ref<AScreen> screenRef = loaded->GetRef<AScreen>();
  // Shown again while its exit animation runs: the hide (and its history step) is off.
  StopTask(HideTaskName(screenName));
  if (!screenRef->IsModal()) {
    PruneActive();
    while (!activeScreens.empty()) {
      AScreen* top = activeScreens.front().Get();
      top->Hide();
      // A screen the manager no longer knows cannot hide itself: drop it here.
      if (!activeScreens.empty() && activeScreens.front().Get() == top) activeScreens.erase(activeScreens.begin());
      PruneActive();
    }
  }
  // Hiding the others runs their own code, which may have destroyed this screen, so the Ref is
  // checked again.
  if (!screenRef) return;
  if (screenRef->IsRootScreen()) ClearStacks(screenName);
  // A name stands in the history once: showing A with the history C, B, A gives A, C, B.
  if (auto pos = std::find(screenStacks.begin(), screenStacks.end(), screenName); pos != screenStacks.end())
    screenStacks.erase(pos);
  PruneActive();
  // When a switch screen comes while another is in front, the one in front is sent back first.
  if (screenRef->IsSwitch() && !activeScreens.empty() && activeScreens.front()->IsSwitch())
    activeScreens.front()->OnBack();
  if (!screenRef) return;
  // The lists are updated before activation, so code that runs when the object wakes already finds
  // the screen as active.
  activeScreens.insert(activeScreens.begin(), screenRef);
  screenStacks.insert(screenStacks.begin(), screenName);
  screenRef->Object()->SetActive(true);
  if (auto* animator = screenRef->GetComponent<engine::ui::Animator>()) animator->SetTrigger("Intro");
}

// Empties the history and destroys the loaded screens except the named one. The index moves on
// only past a kept name, since erasing pulls the next one into its place: with Home, Shop, Game
// and Home kept, Shop and then Game are both erased at index 1.
void UIScreenManager::ClearStacks(const std::string& screenName) {
  screenStacks.clear();
  for (size_t i = 0; i < loadedScreenNames.size();) {
    const std::string name = loadedScreenNames[i];
    auto it = loadedScreens.find(name);
    if (name == screenName || it == loadedScreens.end()) {
      ++i;
      continue;
    }
    engine::Ref<AScreen> screen = it->second;
    loadedScreens.erase(it);
    std::erase_if(activeScreens, [&](const engine::Ref<AScreen>& s) { return s.Get() == screen.Get(); });
    if (AScreen* s = screen.Get()) engine::GameObject::Destroy(s->Object());
    loadedScreenNames.erase(loadedScreenNames.begin() + static_cast<long>(i));
  }
}

// One task name for each screen lets ShowHidden stop the hide of exactly that screen.
std::string UIScreenManager::HideTaskName(const std::string& screenName) { return "hide " + screenName; }

void UIScreenManager::Hide(const std::string& screenName) { Hide(screenName, nullptr); }

void UIScreenManager::Hide(const std::string& screenName, std::function<void()> hideCallback) {
  auto it = loadedScreens.find(screenName);
  if (it == loadedScreens.end() || !it->second) return;
  engine::Ref<AScreen> screen = it->second;
  // The screen leaves the active list at once, before its exit animation ends, so it can be shown
  // again meanwhile.
  std::erase_if(activeScreens, [&](const engine::Ref<AScreen>& s) { return s.Get() == screen.Get(); });
  // The animated way needs an enabled manager to run the task; otherwise the hide is finished on
  // the spot.
  if (screen->GetComponent<engine::ui::Animator>() && IsActiveAndEnabled()) {
    StartTask(HideTask(screen, std::move(hideCallback)), HideTaskName(screenName));
    return;
  }
  FinishHide(screen.Get(), hideCallback);
}

// The parameters are taken by value because the coroutine outlives the call. If the screen is
// destroyed during the wait, the task ends without running the callback.
engine::Task UIScreenManager::HideTask(engine::Ref<AScreen> screen, std::function<void()> hideCallback) {
  if (auto* animator = screen->GetComponent<engine::ui::Animator>()) animator->SetTrigger("Outro");
  while (true) {
    AScreen* s = screen.Get();
    if (!s) co_return;
    auto* animator = s->GetComponent<engine::ui::Animator>();
    // An animated screen must reach a state named "IdleOutro"; until then it stays visible and its
    // callback waits.
    if (!animator || animator->IsInState("IdleOutro")) break;
    co_await engine::NextFrame();
  }
  FinishHide(screen.Get(), hideCallback);
}

// The callback runs before the screen is destroyed and may destroy it itself, hence the second
// look through the Ref. Root screens are only deactivated, so a later Show can reuse them.
void UIScreenManager::FinishHide(AScreen* screen, const std::function<void()>& hideCallback) {
  if (!screen) return;
  engine::Ref<AScreen> ref = screen->GetRef<AScreen>();
  screen->Object()->SetActive(false);
  if (hideCallback) hideCallback();
  if (AScreen* s = ref.Get(); s && !s->IsRootScreen()) engine::GameObject::Destroy(s->Object());
}

bool UIScreenManager::CloseOverlay() {
  // The share sheet is tried only when no popup was closed, so one back closes one of them.
  return PopupManager::HideShown() || engine::Device::Sharing().CloseSheet();
}

void UIScreenManager::Back() {
  PruneActive();
  if (!activeScreens.empty()) activeScreens.front()->OnBack();
}

// Steps back once: with the history C, B, A it hides C, drops it and shows B. The history changes
// only after the hide is finished, and the last name is never dropped. If C was modal over B, B is
// still active and Show leaves it alone.
void UIScreenManager::BackHidden() {
  if (screenStacks.size() <= 1) return;
  Hide(screenStacks.front(), [this] {
    if (screenStacks.empty()) return;
    screenStacks.erase(screenStacks.begin());
    if (!screenStacks.empty()) Show(screenStacks.front());
  });
}

// Closes the named screen even when it is not in front, by moving it there and stepping back: A in
// the history C, B, A gives A, C, B, then A is hidden and C shown. A name not in the history
// leaves an ordinary step back.
void UIScreenManager::ForceBackHidden(const std::string& screenName) {
  if (screenStacks.size() <= 1) return;
  if (!screenName.empty()) {
    auto pos = std::find(screenStacks.begin(), screenStacks.end(), screenName);
    auto i = static_cast<size_t>(pos - screenStacks.begin());
    if (pos != screenStacks.end() && i > 0) {
      screenStacks.erase(pos);
      screenStacks.insert(screenStacks.begin(), screenName);
      // The index comes from the history, so this move relies on both lists having the same order
      // at their front.
      if (i < activeScreens.size()) {
        engine::Ref<AScreen> moved = activeScreens[i];
        activeScreens.erase(activeScreens.begin() + static_cast<long>(i));
        activeScreens.insert(activeScreens.begin(), moved);
      }
    }
  }
  BackHidden();
}

// Makes the history step of BackHidden without hiding anything, so the front screen must be hidden
// by the caller.
void UIScreenManager::ExecuteHideCallback() {
  if (screenStacks.size() <= 1) return;
  screenStacks.erase(screenStacks.begin());
  Show(screenStacks.front());
}

// Forgets a screen and sweeps out entries whose screens are gone. Its name stays in the history,
// so stepping back to it builds it anew.
void UIScreenManager::Remove(AScreen* uiScreen) {
  for (auto it = loadedScreens.begin(); it != loadedScreens.end();)
    if (it->second.Get() == uiScreen || !it->second) it = loadedScreens.erase(it);
    else ++it;
  std::erase_if(activeScreens, [&](const engine::Ref<AScreen>& s) { return !s || s.Get() == uiScreen; });
}

void UIScreenManager::ShowOverlay() {
  if (engine::GameObject* o = overlay.Get()) {
    // Moved last among its siblings, the overlay is drawn over screens added since it was last
    // shown.
    o->SetAsLastSibling();
    o->SetActive(true);
  }
}

void UIScreenManager::HideOverlay() {
  if (engine::GameObject* o = overlay.Get()) o->SetActive(false);
}
