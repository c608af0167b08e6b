/*
 * Runs the interface over a picture being coloured and keeps it in step with the session that
 * SVGManager owns. Enabling wires the buttons once, subscribes to the camera and the session's
 * events, resets the overlay and then takes over whatever state the session has already reached;
 * disabling drops the subscriptions, timers, tasks and palette buttons again. Session events build
 * the palette, fill its meters, move the selection and finally bring up the won state, while
 * presses go back to the manager. The palette is indexed by colour number, and a lookup that finds
 * no button gives null, which callers treat as nothing to draw. Leaving goes through OnBack, which
 * tells the manager before the scene fade starts.
 */
#include "app/coloring/views/ColoringScreen.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "app/catalogue/records/HDWallpaper.h"
#include "app/common/Translate.h"
#include "app/gallery/GalleryManager.h"
#include "app/coloring/SVGManager.h"
#include "app/services/MyFireBase.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "app/common/SceneNames.h"
#include "app/coloring/ColoringCamera.h"
#include "app/coloring/views/UIHintButton.h"
#include "app/finishing/WaterMark.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/common/MPConstants.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/animation_player.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {
constexpr int kPaletteScrollFrameLimit = 600;  // a glide that cannot arrive gives up
// Both texts are stored untranslated and pass through Tr() only when they are put on the overlay,
// so they follow the language in use at that moment.
constexpr const char* kLoadingText = TrNoop("Loading");
constexpr const char* kOpenFailedText = TrNoop("This picture could not be opened");
}  // namespace

// ---- lifecycle ----

void ColoringScreen::EnsureCreated() {
  // OnEnable and PopulatePalette both come through here. The click handlers below are permanent,
  // so a second pass would make one press act twice and would add a second freestyle interface.
  if (created) return;
  created = true;
  engine::Ref<ColoringScreen> self = GetRef<ColoringScreen>();
  // Each handler holds a Ref instead of a bare this and looks the screen up at the click, so a
  // press that arrives after the screen is gone does nothing. A button missing from the template
  // is skipped.
  auto wire = [&self](const engine::Ref<engine::ui::Button>& button, void (ColoringScreen::*action)()) {
    if (engine::ui::Button* b = button.Get())
      b->onClick.AddPermanent([self, action] {
        if (ColoringScreen* screen = self.Get()) (screen->*action)();
      });
  };
  wire(AutoColoringBtn, &ColoringScreen::AutoColoring);
  wire(ShareBtn, &ColoringScreen::OnShare);
  wire(SaveGalleryBtn, &ColoringScreen::SaveToGallery);
  wire(DescriptionBtn, &ColoringScreen::ShowDescription);
  wire(snapCenterBtn, &ColoringScreen::OnSnapCenterPress);
  wire(backBtn, &ColoringScreen::OnBackButtonPress);
  wire(backToGalleryBtn, &ColoringScreen::OnBackButtonPress);

  // The freestyle interface beside the description button; its palette goes into the
  // palette area in place of the numbered strip.
  engine::GameObject* freestyleParent = DescriptionBtn ? DescriptionBtn->Object()->Parent() : Object();
  if (engine::Resources::HasTemplate(kFreestyleTemplate)) {
    if (engine::GameObject* ui = engine::Resources::Instantiate(kFreestyleTemplate, freestyleParent, false)) {
      freestyleScreen = ui->GetRef();
      if (engine::GameObject* strip = ui->FindChild("FreestylePalette")) {
        freestylePallet = strip->GetRef();
        // The strip changes parent first and is positioned afterwards, because its anchored
        // position is relative to the parent: x is kept, y becomes 0 and the scale 1 within the
        // palette area.
        if (engine::ui::RectTransform* area = paletteReference.Get()) strip->SetParent(area->Object(), false);
        auto* rt = engine::ui::RectTransform::Of(strip);
        rt->SetAnchoredPosition({rt->AnchoredPosition().x, 0});
        strip->SetLocalScale({1, 1, 1});
      }
    }
  }
  // Ypos is a reference to PicturePointer::paletteTop, so this assignment also moves the limit
  // that the press tests use. The 10 extra units put a small margin above the area's line: an
  // anchored y of 300 gives a limit of 310.
  paletteY = paletteReference ? paletteReference->AnchoredPosition().y : 0;
  Ypos = paletteY + 10;
  if (!animator) {
    if (auto* player = GetComponent<engine::ui::AnimationPlayer>())
      animator = player->GetRef<engine::ui::AnimationPlayer>();
  }
}

void ColoringScreen::ListenToCamera() {
  // Called on enable and again when the palette is built, since the manager or its camera may not
  // exist the first time. An active subscription is left alone, so one camera move does not run
  // the handler twice; OnDisable resets it and the next enable subscribes afresh.
  if (movedListener.Active()) return;
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (ColoringCamera* camera = manager ? manager->cam.Get() : nullptr)
    movedListener = camera->OnCameraMoved.Add([this] { ShowSnapCenterButton(); });
}

void ColoringScreen::ListenToSession() {
  // Starting from an empty list keeps one handler per event however often the screen is enabled.
  // The handlers capture this directly, which is why OnDisable has to clear the list too.
  sessionListeners.clear();
  auto& on = sessionListeners;
  on.push_back(SVGManager::OnShapesLoaded.Add([this] { PopulatePalette(); }));
  on.push_back(SVGManager::OnColorProgress.Add(
      [this](int colorID, int filled, int total) { ShowColorProgress(colorID, filled, total); }));
  on.push_back(SVGManager::OnColorProposed.Add([this](int colorID) { ProposeColor(colorID); }));
  on.push_back(SVGManager::OnColorCompleted.Add(
      [this](int colorID, bool duringPlay) { ShowColorCompleted(colorID, duringPlay); }));
  on.push_back(SVGManager::OnProgressChanged.Add([this](int value) { SetProgress(value); }));
  // The won state is shown for every completion event, but the completion is announced to the
  // services only when the manager says the artwork was finished just now.
  on.push_back(SVGManager::OnArtworkCompleted.Add([this] {
    DisableSnapCenterButton();
    SVGManager* manager = SVGManager::InstanceOrNull();
    ActivateWon(manager && manager->CompletedNow());
  }));
  on.push_back(SVGManager::OnOpened.Add([this] { RemoveOverlay(); }));
  on.push_back(SVGManager::OnTapContextUsed.Add([this](const std::string& text) { ShowTapContext(Tr(text)); }));
  on.push_back(SVGManager::OnPictureRequested.Add(
      [this](engine::vector::SceneInfo& scene, const std::string& filename, bool toGallery) {
        ComposePicture(scene, filename, toGallery);
      }));
  on.push_back(SVGManager::OnAbandoned.Add([this] { OnBackButtonPress(); }));
  on.push_back(SVGManager::OnOpenFailed.Add([this](const std::string& why) { ShowOpenFailed(why); }));
  // A notice is shown exactly as it arrives, unlike the tap context above, whose text is a key
  // that still goes through Tr().
  on.push_back(SVGManager::OnNotice.Add([this](const std::string& text) { ShowTapContext(text); }));
  // The palette's buttons: the ring of the one chosen before goes, the new one is kept.
  on.push_back(PaletteButton::OnChoose.Add([this](PaletteButton& chosen) {
    // selectedBtn still names the earlier choice here, as only the OnSelect handler below replaces
    // it. The comparison keeps the ring when the button already selected is pressed again.
    if (PaletteButton* previous = selectedBtn.Get(); previous && previous != &chosen) previous->Unselect();
  }));
  on.push_back(PaletteButton::OnSelect.Add([this](PaletteButton& button) { selectedBtn = button.GetRef<PaletteButton>(); }));
}

// Replays, through the same methods the events use, what an already opened artwork would have
// sent. A failed opening shows its reason and stops at the phase test; one still loading also
// stops there and is left to the events.
void ColoringScreen::CatchUpWithSession() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (manager && manager->Phase() == SVGManager::LoadPhase::Failed && !manager->FailureReason().empty())
    ShowOpenFailed(manager->FailureReason());
  if (!manager || manager->Phase() != SVGManager::LoadPhase::Ready) return;
  const ColoringSession& session = manager->Session();
  // The buttons have to exist before the loop, because progress and completion for a colour
  // without a button draw nothing.
  PopulatePalette();
  for (int c = 0; c < static_cast<int>(session.colorsList.size()); ++c) {
    ColoringSession::ColorCount count = session.CountColor(c);
    ShowColorProgress(c, count.currentFilled, count.maxShapes);
    // Passing false marks the colour as finished without advancing the selection; with true, each
    // finished colour in this loop would jump to another one and start a glide.
    if (count.finished) ShowColorCompleted(c, false);
  }
  if (PaletteButton* button = Button(session.currentColor)) button->Select();
  if (!manager->IsFreestyle()) SetProgress(session.Percentage());
  // The test for an empty list keeps an artwork without colours from being shown as won.
  if (!session.colorsList.empty() && session.IsComplete()) {
    DisableSnapCenterButton();
    ActivateWon(false);  // the opening announced it already, when it was new
  }
  RemoveOverlay();
}

void ColoringScreen::OnEnable() {
  EnsureCreated();
  ListenToCamera();
  ListenToSession();
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->coloring = GetRef<ColoringScreen>();
  // A missing or zero setting means automatic advance is on; any other stored value turns it off.
  autoNextColor = engine::PlayerPrefs::GetInt(MPConstants::AutoColor, 0) == 0;
  // The screen object is reused between artworks, so the buttons that a won picture brought up are
  // hidden before the new one appears.
  SetShown(ShareBtn, false);
  SetShown(SaveGalleryBtn, false);
  DisableSnapCenterButton();
  if (UIHintButton* hint = hintBtn.Get()) hint->SetHint();

  GalleryManager* gallery = GalleryManager::Instance();
  const HDWallpaperPtr& current = gallery->CurrentSVG();
  SetShown(DescriptionBtn, current && !current->image_description.empty());
  bool freestyle = gallery->CurrentState() == eState::Freestyle;
  engine::GameObject* progressGroup = progressSlider ? progressSlider->Object()->Parent() : nullptr;
  SetShown(progressGroup, !freestyle);
  SetShown(paletteRect, !freestyle);
  SetShown(freestylePallet, freestyle);
  SetShown(freestyleScreen, freestyle);
  SetShown(hintBtn, !freestyle);  // hints point at numbered shapes; freestyle has none
  SetShown(AutoColoringBtn, !freestyle && gallery->CurrentState() != eState::Story && MPConstants::FOR_TESTING);
  // The overlay is reset before catching up. In the other order it would cover a picture that is
  // already open, with no later event to remove it, or wipe the message of a failed opening.
  ReloadOverlay();
  CatchUpWithSession();
}

void ColoringScreen::Show() {
  AScreen::Show();
  DisableContext();
  DisableSnapCenterButton();
}

void ColoringScreen::Update() {
  ReserveEdgesForCamera();
  // A screen manager that runs this screen turns the back key into its back step, which
  // reaches OnBack: reading the key here too would go back twice per press.
  UIScreenManager* screens = UIScreenManager::InstanceOrNull();
  bool managed = screens && screens->GetActiveScreen(ScreenName()) == this;
  // CloseOverlay is reached only on a frame with a back press, thanks to the order of the tests.
  // When it returns true the press is used up and the artwork stays open.
  if (!managed && engine::Input::GetKeyDown(engine::Key::Back) && !UIScreenManager::CloseOverlay())
    OnBackButtonPress();
}

// Converts one edge of the element's own rectangle to screen pixels. The walk up the parents does
// not stop at the first canvas, so the outermost one supplies the transform. With a rectangle at y
// = -50 and height 100, the local edge is 50 for the top and -50 for the bottom. Without a canvas
// the result is 0.
float ColoringScreen::ScreenEdgeOf(const engine::GameObject* element, bool top) const {
  engine::ui::Canvas* canvas = nullptr;
  for (const engine::GameObject* g = element; g; g = g->Parent())
    if (auto* c = g->GetComponent<engine::ui::Canvas>()) canvas = c;
  if (!canvas) return 0;
  engine::Rect r = engine::ui::RectTransform::Of(const_cast<engine::GameObject*>(element))->GetRect();
  engine::Vector3 local{r.x, top ? r.y + r.height : r.y, 0};
  return (canvas->ToScreen() * element->LocalToWorld()).MultiplyPoint(local).y;
}

void ColoringScreen::ReserveEdgesForCamera() {
  // The picture's full view keeps clear of the palette sheet and the top bar, wherever a
  // resize or the device's shape puts them.
  SVGManager* manager = SVGManager::InstanceOrNull();
  ColoringCamera* camera = manager ? manager->cam.Get() : nullptr;
  engine::ui::RectTransform* area = paletteReference.Get();
  engine::ui::Button* back = backBtn.Get();
  // The camera can wake up later than the screen, and this runs every frame, so a missing part
  // just means trying again on the next one.
  if (!camera || !area || !back) return;
  float bottom = ScreenEdgeOf(area->Object(), true);
  // Screen heights count from the bottom, while the top bar's share is measured from the top. On a
  // screen 1920 pixels high, a back button whose lower edge is at 1780 reserves 140.
  float top = static_cast<float>(engine::Screen::Height()) - ScreenEdgeOf(back->Object(), false);
  camera->SetReservedEdges(bottom, top);
}

void ColoringScreen::OnDisable() {
  // The subscriptions go first, so no event can rebuild the palette or restart a timer while the
  // rest is taken down.
  movedListener.Reset();
  sessionListeners.clear();
  if (engine::ui::AnimationPlayer* player = animator.Get()) player->Stop();
  // This also ends an automatic colouring or a palette glide still under way, as both run as tasks
  // of this screen. CancelInvoke does the same for the message, description and freestyle timers.
  StopAllTasks();
  CancelInvoke();
  ClearButtons();
  if (engine::GameObject* content = PaletteContent())
    for (size_t i = 0; i < content->ChildCount(); ++i) engine::GameObject::Destroy(content->Child(i));
  selectedBtn.Reset();
  // ActivateWon hides the hint button; it is put back here so the next artwork starts from the
  // template's state. OnEnable then decides again by mode.
  SetShown(hintBtn, true);
  SetShown(congratulations, false);
  DisableContext();
  DeactivateDescription();
  paletteSize = 0;
  progress = 0;
  won = false;
  freestyleDone = false;
  overlayShown = true;
}

// ---- palette ----

engine::GameObject* ColoringScreen::PaletteContent() const {
  engine::ui::ScrollRect* strip = paletteRect.Get();
  engine::ui::RectTransform* content = strip ? strip->Content() : nullptr;
  return content ? content->Object() : nullptr;
}

// Destroys the button objects and forgets the selection with them, so selectedBtn does not outlive
// the palette it belonged to.
void ColoringScreen::ClearButtons() {
  for (auto& ref : buttons)
    if (PaletteButton* button = ref.Get()) engine::GameObject::Destroy(button->Object());
  buttons.clear();
  selectedBtn.Reset();
}

void ColoringScreen::PopulatePalette() {
  EnsureCreated();
  ListenToCamera();  // the camera wakes up after the screen
  ClearButtons();
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (manager) manager->coloring = GetRef<ColoringScreen>();
  paletteSize = manager ? static_cast<int>(manager->colorsList.size()) : 0;
  // The list gets its full size up front, so that a button which could not be created leaves an
  // empty slot instead of shifting the later colour numbers.
  buttons.resize(static_cast<size_t>(paletteSize));
  engine::GameObject* content = PaletteContent();
  engine::GameObject* parent = content ? content : Object();
  for (int i = 0; i < paletteSize; ++i) {
    // Without a registered template a bare object is made, and the component is added below, so
    // each colour still has a button that can hold its state.
    engine::GameObject* object = engine::Resources::HasTemplate(paletteBtnReference)
                                     ? engine::Resources::Instantiate(paletteBtnReference, parent, false)
                                     : engine::GameObject::Create("", parent);
    if (!object) continue;  // logged by Resources
    object->SetName(kPaletteButtonName + std::to_string(i));
    auto* button = object->GetComponent<PaletteButton>();
    if (!button) button = object->AddComponent<PaletteButton>();
    button->Setup(manager->colorsList[static_cast<size_t>(i)], i);
    buttons[static_cast<size_t>(i)] = button->GetRef<PaletteButton>();
  }
  if (engine::ui::ScrollRect* strip = paletteRect.Get()) {
    // Movement left from an earlier swipe is stopped before the strip returns to its start;
    // otherwise it would carry the new palette away from the first colour.
    strip->StopMovement();
    strip->SetHorizontalNormalizedPosition(0);
  }
}

// Gives null for a negative number, one past the palette, or a slot whose button was never made or
// has been destroyed.
PaletteButton* ColoringScreen::Button(int colorID) const {
  if (colorID < 0 || static_cast<size_t>(colorID) >= buttons.size()) return nullptr;
  return buttons[static_cast<size_t>(colorID)].Get();
}

void ColoringScreen::ChooseColor(int colorID) {
  if (PaletteButton* button = Button(colorID)) {
    button->Choose();
    return;
  }
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->UpdateCurrentColor(colorID);
}

void ColoringScreen::ShowColorProgress(int colorID, int filled, int total) {
  if (PaletteButton* button = Button(colorID)) button->UpdateRadial(filled, total);
}

void ColoringScreen::ShowColorCompleted(int colorID, bool duringPlay) {
  // During play the meter is filled completely as 1 of 1. When catching up, the real counts were
  // drawn just before, so they are left as they are.
  if (PaletteButton* button = Button(colorID); button && duringPlay) button->UpdateRadial(1, 1);
  SetButtonComplete(colorID, duringPlay);
}

void ColoringScreen::ProposeColor(int colorID) {
  if (PaletteButton* button = Button(colorID)) button->Select();
}

void ColoringScreen::ComposePicture(engine::vector::SceneInfo& scene, const std::string& filename, bool toGallery) {
  WaterMark* mark = singleton_detail::FindInLoadedScenes<WaterMark>();
  // The watermark object is looked up at each request, and without it no picture is made: the
  // request ends with a log entry.
  if (!mark) {
    engine::Log::Error("[ColoringScreen] The scene has no WaterMark to compose the picture");
    return;
  }
  if (toGallery) mark->SaveImageToGallery(scene, filename);
  else mark->ShareImage(scene, filename, false);
}

void ColoringScreen::SetProgress(int value) {
  progress = value;
  if (engine::ui::Slider* slider = progressSlider.Get()) slider->SetValue(static_cast<float>(value), false);
  if (engine::ui::Text* text = progressText.Get()) text->SetText(std::to_string(value) + "%");
}

void ColoringScreen::SetButtonComplete(int colorID, bool isHideDelay) {
  if (PaletteButton* button = Button(colorID)) button->SetComplete(isHideDelay);
  // Only a colour finished during play moves the selection on, and only while automatic advance is
  // enabled.
  if (isHideDelay && autoNextColor) SelectNextPaletteButton(colorID);
}

// Looks to the right first, then back to the left from the nearest button. With six colours where
// 0, 3, 4 and 5 are done and 3 was the last, the forward pass finds nothing and the backward pass
// picks 2. When no unfinished button is left, the selection stays unchanged.
void ColoringScreen::SelectNextPaletteButton(int colorID) {
  engine::GameObject* content = PaletteContent();
  auto choose = [&](PaletteButton* next, bool forward) {
    // The ring of an unfinished colour chosen by hand goes with the selection.
    if (PaletteButton* previous = selectedBtn.Get(); previous && previous != next) previous->Unselect();
    next->Select();
    selectedBtn = next->GetRef<PaletteButton>();
    size_t count = content ? content->ChildCount() : 0;
    // An empty strip would make the division below a division by zero.
    if (count == 0 || !paletteRect) return;
    float s = static_cast<float>(next->Object()->SiblingIndex());
    // The target stops one place short of the button on the side the search came from. Among 10
    // children, going forward to index 5 gives (5 - 1) / 10 = 0.4, and going back to index 2 gives
    // (2 + 1) / 10 = 0.3. Going forward to index 0 is held at 0.
    float target = forward ? std::max(s - 1, 0.0f) : s + 1;
    // A glide still running is stopped first, or two tasks would pull the strip towards different
    // targets.
    StopTask("MoveNumberPalette");
    if (IsActiveAndEnabled()) StartTask(MoveNumberPalette(target / static_cast<float>(count)), "MoveNumberPalette");
  };
  for (int i = colorID + 1; i < static_cast<int>(buttons.size()); ++i)
    if (PaletteButton* button = Button(i); button && !button->done) return choose(button, true);
  for (int i = colorID - 1; i >= 0; --i)
    if (PaletteButton* button = Button(i); button && !button->done) return choose(button, false);
}

engine::Task ColoringScreen::MoveNumberPalette(float pos) {
  // Two decimals, halves to even (the default rounding mode).
  std::fesetround(FE_TONEAREST);
  // A tie goes to the even digit: 0.125 becomes 0.12 and 0.375 becomes 0.38.
  pos = static_cast<float>(std::nearbyint(static_cast<double>(pos) * 100.0) / 100.0);
  for (int frame = 0; frame < kPaletteScrollFrameLimit; ++frame) {
    engine::ui::ScrollRect* strip = paletteRect.Get();
    if (!strip) co_return;
    float position = strip->HorizontalNormalizedPosition();
    if (std::abs(position - pos) <= 0.01f) co_return;
    co_await engine::EndOfFrame();
    // The strip is looked up again because it may have been destroyed while the task waited for
    // the end of the frame.
    strip = paletteRect.Get();
    if (!strip) co_return;
    position = strip->HorizontalNormalizedPosition();
    // The position before the step is kept to notice a strip that did not move. A frame with zero
    // delta time does not count as stuck, so a pause does not end the glide, though it still uses
    // up one of the limited frames.
    float before = position;
    // Each frame covers a share of the remaining distance, so the glide slows as it nears the
    // target. From 0 towards 0.4 with a delta time of 0.025 the share is 0.1 and the strip moves
    // to 0.04. Limiting the share to 1 keeps a long frame from overshooting.
    strip->SetHorizontalNormalizedPosition(
        position + (pos - position) * std::min(std::max(engine::Time::DeltaTime() * 4.0f, 0.0f), 1.0f));
    // A strip that fits its view has nowhere to go.
    if (strip->HorizontalNormalizedPosition() == before && engine::Time::DeltaTime() > 0) co_return;
  }
}

// ---- overlay, messages, buttons ----

void ColoringScreen::ReloadOverlay() {
  // Undoes both endings of the previous opening, the faded overlay and the failure message, so the
  // same overlay can serve the next artwork.
  overlayShown = true;
  openFailedShown = false;
  if (engine::ui::Text* text = loadingText.Get()) text->SetText(Tr(kLoadingText) + "\u2026");
  if (engine::ui::Text* text = failureText.Get()) SetShown(text->Object(), false);
  if (engine::ui::Button* button = backToGalleryBtn.Get()) SetShown(button->Object(), false);
  if (engine::ui::CanvasGroup* group = overlay.Get()) {
    group->Object()->SetActive(true);
    group->alpha = 1;
    group->blocksRaycasts = true;
  }
  if (engine::ui::AnimationPlayer* spinner = loadingCircle.Get()) {
    // The scale is restored before the rotation starts, whatever size the last clip left the
    // circle at.
    spinner->Object()->SetLocalScale({1, 1, 1});
    spinner->Play("CircleRotation");
  }
}

void ColoringScreen::RemoveOverlay() {
  overlayShown = false;
  // Presses pass to the picture at once, without waiting for the fade to end. When there is no
  // animation player, the overlay is simply switched off.
  if (engine::ui::CanvasGroup* group = overlay.Get()) group->blocksRaycasts = false;
  if (engine::ui::AnimationPlayer* player = animator.Get()) {
    player->SetEnabled(true);
    player->Play("OverlayFadeOut");
  } else if (engine::ui::CanvasGroup* group = overlay.Get()) {
    group->Object()->SetActive(false);
  }
  if (engine::ui::AnimationPlayer* spinner = loadingCircle.Get()) spinner->Play("CircleExit");
}

// The overlay itself stays up and keeps blocking the picture; its text changes and the button back
// to the gallery appears on it.
void ColoringScreen::ShowOpenFailed(const std::string& why) {
  openFailedShown = true;
  if (engine::ui::AnimationPlayer* spinner = loadingCircle.Get()) spinner->Play("CircleExit");
  if (engine::ui::Text* text = loadingText.Get()) text->SetText(Tr(kOpenFailedText));
  if (engine::ui::Text* text = failureText.Get()) {
    text->SetText(Tr(why));
    SetShown(text->Object(), true);
  }
  if (engine::ui::Button* button = backToGalleryBtn.Get()) SetShown(button->Object(), true);
}

void ColoringScreen::ShowTapContext(const std::string& text) {
  // With messages turned off the call leaves no trace: neither the last text nor the counter
  // changes.
  if (!allowShowContextBox) return;
  lastTapContext = text;
  ++tapContextCount;
  tapContextShown = true;
  engine::Log::Info("[ColoringScreen] " + text);
  if (engine::ui::Text* label = tapContextText.Get()) label->SetText(text);
  SetShown(tapContextContainer, true);
  // Each message restarts the timer. With 2.5 seconds per message, a second one arriving after 2
  // seconds stays until 4.5 instead of vanishing at 2.5.
  CancelInvoke("DisableContext");
  Invoke("DisableContext", kContextSeconds, [this] { DisableContext(); });
}

void ColoringScreen::DisableContext() {
  tapContextShown = false;
  SetShown(tapContextContainer, false);
}

void ColoringScreen::ShowSnapCenterButton() {
  if (won) return;  // the finished picture glides home by itself
  snapCenterShown = true;
  SetShown(snapCenterBtn, true);
}

void ColoringScreen::OnSnapCenterPress() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (ColoringCamera* camera = manager ? manager->cam.Get() : nullptr) camera->StartLerpToCenter();
  DisableSnapCenterButton();
}

void ColoringScreen::DisableSnapCenterButton() {
  snapCenterShown = false;
  SetShown(snapCenterBtn, false);
}

void ColoringScreen::ActivateWon(bool announce) {
  won = true;
  SVGManager* manager = SVGManager::InstanceOrNull();
  // With announce false, as for an artwork found complete on enabling, the same buttons and
  // congratulations appear but no completion is sent.
  if (MyFireBase* services = MyFireBase::InstanceOrNull(); services && announce)
    services->SetCompletedArtwork(manager ? manager->svgFileName : std::string());
  SetShown(hintBtn, false);
  DisableContext();  // a message from the last taps would sit over the share button
  SetShown(ShareBtn, true);
  SetShown(SaveGalleryBtn, true);
  SetShown(congratulations, true);
}

void ColoringScreen::ShowDescription() {
  // The info button toggles the panel.
  if (descriptionShown) {
    // The pending timer has to go with the panel. Left running, a panel opened at 0, closed at 2
    // and reopened at 3 seconds would close at 6, after 3 seconds instead of 6.
    CancelInvoke("DeactivateDescription");
    DeactivateDescription();
    return;
  }
  const HDWallpaperPtr& current = GalleryManager::Instance()->CurrentSVG();
  if (engine::ui::Text* text = TextDescription.Get()) {
    text->SetText(current ? current->image_description : std::string());
    // The card is measured after the new text is set and before it is shown, so it does not appear
    // in the size of the previous description.
    FitDescriptionPanel(*text);
    SetShown(text->Object()->Parent(), true);
  }
  descriptionShown = true;
  Invoke("DeactivateDescription", kDescriptionSeconds, [this] { DeactivateDescription(); });
}

void ColoringScreen::FitDescriptionPanel(engine::ui::Text& text) {
  // The card is as tall as its text wrapped at the card's width (within a short and a
  // tall limit), so a line of text does not float in a big card.
  engine::GameObject* panel = text.Object()->Parent();
  if (!panel) return;
  auto* card = engine::ui::RectTransform::Of(panel);
  constexpr float kPadding = 30, kMinHeight = 140, kMaxHeight = 560;
  // Leaves 44 units free on each side: a card 900 wide wraps its text at 812.
  float wrapWidth = card->SizeDelta().x - 2 * 44;
  float textHeight = text.PreferredSize(wrapWidth).y;
  if (!(textHeight > 0)) return;  // no font: the card keeps its size
  // A text 200 high gives a card of 260. One of 50 would give 110 and is raised to 140, and one of
  // 600 would give 660 and is held at 560.
  float height = std::clamp(textHeight + 2 * kPadding, kMinHeight, kMaxHeight);
  card->SetSizeDelta({card->SizeDelta().x, height});
}

void ColoringScreen::DeactivateDescription() {
  descriptionShown = false;
  if (engine::ui::Text* text = TextDescription.Get()) SetShown(text->Object()->Parent(), false);
}

void ColoringScreen::AutoColoring() {
  // Hiding the button first keeps a second press from starting another colouring task beside this
  // one.
  SetShown(AutoColoringBtn, false);
  if (SVGManager* manager = SVGManager::InstanceOrNull()) StartTask(manager->AuroColoring(), "AutoColoring");
}

void ColoringScreen::OnShare() {
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->ShareImage();
}

void ColoringScreen::SaveToGallery() {
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->SaveToGallery();
}

void ColoringScreen::FinishFreestyle() {
  if (freestyleDone) return;
  // The flag stays set until OnDisable clears it, so repeated presses neither restart the delay
  // nor go back twice.
  freestyleDone = true;
  SetShown(congratulations, true);
  if (SVGManager* manager = SVGManager::InstanceOrNull()) SetShown(manager->particles, true);
  // Leaving by another way during this second disables the screen, and its CancelInvoke drops the
  // pending step back.
  Invoke("FinishFreestyle", kFreestyleDoneSeconds, [this] { OnBackButtonPress(); });
}

void ColoringScreen::OnBackButtonPress() { OnBack(); }

void ColoringScreen::OnBack() {
  ++backPresses;
  // The manager is told before the fade begins, so its own leaving work comes ahead of the scene
  // change.
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->OnBack();
  engine::Log::Info("[ColoringScreen] Leaving the artwork for the main part");
  SceneSwitcher::Create()->FadeOutToScene(SceneNames::MAIN);
  // The base back step only where a screen manager keeps this screen in its history
  // (the coloring part's screen is not one of the main part's screens).
  if (UIScreenManager* screens = UIScreenManager::InstanceOrNull(); screens && screens->GetActiveScreen(ScreenName()) == this)
    AScreen::OnBack();
}

// Accepts null, so callers need not check optional parts of the template. It compares the object's
// own switch, not whether a parent hides it, and skips the call when nothing would change.
void ColoringScreen::SetShown(engine::GameObject* object, bool shown) {
  if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}
