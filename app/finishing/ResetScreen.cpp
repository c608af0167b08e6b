/*
 * Runs the screen that offers continue, restart, delete, share and save for one artwork and plays
 * back its colouring. Open shows the screen through the manager, and Setup picks the panels by
 * mode and completion; a replay starts for freestyle and for completed pictures. FillingGradient
 * drives a ReplayStage step by step and starts a separate render task for each change, which reads
 * the off-screen camera back into rawImage. Restart and delete share one question panel, told
 * apart by isRestart.
 */
#include "app/finishing/ResetScreen.h"

#include <algorithm>
#include <cstdint>

#include "app/common/Translate.h"
#include "app/gallery/GalleryManager.h"
#include "app/persistence/PlayerArtworkData.h"
#include "app/artwork/MergedShapes.h"
#include "app/previews/PreviewCamera.h"
#include "app/common/ScreenNames.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/artwork/SVGUtils.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "app/finishing/ReplayStage.h"
#include "app/finishing/TimeLapse.h"
#include "app/finishing/WaterMark.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_layers.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/animator.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/vector/svg_parser.h"

using engine::vector::SceneNode;
using engine::vector::Shape;

namespace {

// The replay's stage: beside the gallery previews' stage (x = 10) and the share stage
// (x = 30), so each off-screen camera frames only its own picture.
constexpr engine::Vector3 kStagePosition{10, 20, 0};

// Skips a missing object and one already in the wanted state, so SetActive runs only on a change.
void SetShown(engine::GameObject* object, bool shown) {
  if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

bool IsFreestyle() { return GalleryManager::Instance()->CurrentState() == eState::Freestyle; }

// Keeps the count of running preview renders right however a render ends.
struct RenderCount {
  int* count;
  explicit RenderCount(int* c) : count(c) { ++*count; }
  ~RenderCount() { --*count; }
  RenderCount(const RenderCount&) = delete;
  RenderCount& operator=(const RenderCount&) = delete;
};

}  // namespace

ResetScreen::ResetScreen() = default;
ResetScreen::~ResetScreen() = default;

void ResetScreen::Awake() {}

// Returns null without an artwork, or when the manager has no active reset screen carrying this
// component after Show.
ResetScreen* ResetScreen::Open(UIScreenManager& manager, HDWallpaperPtr artwork, std::shared_ptr<engine::Texture2D> thumb) {
  if (!artwork) return nullptr;
  manager.Show(ScreenNames::RESET_SCREEN);
  AScreen* shown = manager.GetActiveScreen(ScreenNames::RESET_SCREEN);
  auto* screen = shown ? shown->Object()->GetComponent<ResetScreen>() : nullptr;
  if (!screen) return nullptr;
  std::shared_ptr<PlayerArtworkData> progress = GalleryManager::Instance()->GetPlayerArtworkData(artwork);
  // The progress is read above because artwork is moved away here. An artwork without progress
  // counts as not completed.
  screen->Setup(std::move(thumb), std::move(artwork), progress && progress->isCompleted);
  return screen;
}

void ResetScreen::Show() { AScreen::Show(); }

void ResetScreen::Setup(std::shared_ptr<engine::Texture2D> thumb, HDWallpaperPtr relatedFilename, bool isCompleted) {
  // Stopped before wallpaper changes, since the replay task reads wallpaper again after its start
  // delay.
  StopReplay();
  if (engine::ui::RawImage* image = rawImage.Get()) image->SetTexture(thumb);
  wallpaper = std::move(relatedFilename);
  SetShown(confirmPanel.Get(), false);
  if (IsFreestyle()) {
    SetShown(mainPanel.Get(), false);
    SetShown(freestylePanel.Get(), true);
    StartReplay();
    return;
  }
  SetShown(mainPanel.Get(), true);
  SetShown(freestylePanel.Get(), false);
  SetShown(ContinuePanel.Get(), !isCompleted);
  SetShown(SharePanel.Get(), isCompleted);
  SetShown(SavePanel.Get(), isCompleted);
  if (isCompleted) StartReplay();
}

void ResetScreen::OnBack() {
  // Back while the question shows answers it with "Cancel"; the screen stays.
  engine::GameObject* panel = confirmPanel.Get();
  engine::ui::Animator* animator = confirmAnimator.Get();
  // The question counts as open while its panel is active and not yet disappearing, so a second
  // back during the disappear animation leaves the screen.
  if (panel && panel->ActiveSelf() && !(animator && animator->IsInState(kDisappearState))) {
    CancelConfirm();
    return;
  }
  UIScreenManager* manager = UIScreenManager::InstanceOrNull();
  // Opened with nothing below it (the `actions` command outside the main part), back
  // simply closes the screen.
  if (manager && manager->screenStacks.size() <= 1) Hide();
  else AScreen::OnBack();
  StopReplay();
}

void ResetScreen::OnDisable() {
  StopReplay();
  // Drops the delayed OnBack that Delete may have scheduled, so it does not act after the screen
  // has been left.
  CancelInvoke();
  // The stage goes with the screen.
  DestroyStage();
  if (replayCamera) replayCamera->SetActive(false);
}

void ResetScreen::OnDestroy() {
  DestroyStage();
  replayCamera.reset();
  AScreen::OnDestroy();
}

// ---- actions ----

// Makes it the current artwork; the gallery fades over to the coloring part.
void ResetScreen::OpenForColoring() { GalleryManager::Instance()->SetSVGString(wallpaper); }

void ResetScreen::OnContinuePress() {
  StopReplay();
  Hide();
  if (wallpaper) OpenForColoring();
}

void ResetScreen::OpenConfirmation(bool restart, const std::string& question, const std::string& button) {
  // Remembered for OnConfirm, which serves both questions.
  isRestart = restart;
  if (engine::GameObject* panel = confirmPanel.Get()) {
    // Off and on again, so its appear animation starts from the beginning.
    panel->SetActive(false);
    panel->SetActive(true);
    if (panel->ChildCount() > 0) panel->Child(0)->SetActive(true);
  }
  if (engine::ui::Text* label = textLabel.Get()) label->SetText(question);
  if (engine::ui::Text* label = textButton.Get()) label->SetText(button);
}

void ResetScreen::OnRestartPress() {
  OpenConfirmation(true, Tr("Restart Picture?"), Tr("Restart"));
  // The restart question stops the replay at once; the delete question lets it play on until the
  // player confirms.
  StopReplay();
}

void ResetScreen::OnDeletePress() { OpenConfirmation(false, Tr("Delete Picture?"), Tr("Delete")); }

void ResetScreen::CancelConfirm() {
  if (engine::ui::Animator* animator = confirmAnimator.Get()) animator->Play(kDisappearState);
}

void ResetScreen::OnConfirm() {
  if (isRestart) {
    Restart();
    return;
  }
  // Must come before Delete: its delayed OnBack would otherwise find the question still open and
  // only cancel it, leaving the screen up.
  CancelConfirm();
  Delete();
}

void ResetScreen::Restart() {
  if (wallpaper) {
    // The progress is reset before the artwork is made current, so that coloring does not open
    // with the old progress.
    GalleryManager::Instance()->Reset(wallpaper->filename());
    OpenForColoring();
  }
  StopReplay();
  Hide();
}

void ResetScreen::Delete() {
  StopReplay();
  // Stopping the replay leaves its stage in place, so the stage is removed separately.
  DestroyStage();
  if (replayCamera) replayCamera->SetActive(false);
  if (wallpaper) GalleryManager::Instance()->Reset(wallpaper->filename());
  Invoke("OnBack", kDeleteBackDelay, [this] { OnBack(); });
}

void ResetScreen::OnSharePress() { ShareOrSave(false); }

void ResetScreen::OnSavePress() { ShareOrSave(true); }

void ResetScreen::ShareOrSave(bool saveToLocal) {
  if (!wallpaper) return;
  std::string filename = wallpaper->filename();
  // Parses the file afresh instead of borrowing the replay's scene, which may be gone or have its
  // fills repainted by freestyle steps. If it does not parse, nothing is shared or saved.
  std::optional<engine::vector::SceneInfo> parsed = WaterMark::ParseStored(filename, "ResetScreen");
  if (parsed) WaterMark::FindOrCreate()->ShareImage(*parsed, filename, saveToLocal);
}

// ---- the replay ----

PreviewCamera& ResetScreen::ReplayCamera() {
  // Made on first use, and made again once the earlier camera is no longer alive.
  if (!replayCamera || !replayCamera->Alive()) replayCamera = std::make_unique<PreviewCamera>(nullptr, kPreviewSize);
  return *replayCamera;
}

void ResetScreen::StartReplay() {
  StopReplay();
  // Set after StopReplay, which clears it.
  replaying = true;
  StartTask(FillingGradient(), "FillingGradient");
}

// Stops only the stepping task. Render tasks already started run on, and the stage stays until
// DestroyStage.
void ResetScreen::StopReplay() {
  StopTask("FillingGradient");
  replaying = false;
}

void ResetScreen::DestroyStage() {
  // The object is destroyed explicitly because ReplayStage's destructor does not do it; resetting
  // replay then frees the parsed scene and the mesh helpers.
  if (engine::GameObject* stage = imageParent.Get()) engine::GameObject::Destroy(stage);
  imageParent.Reset();
  replay.reset();
}

engine::Task ResetScreen::FillingGradient() {
  // Clears the flag on each way out of the coroutine, the early co_returns included.
  struct Running {
    bool* flag;
    ~Running() { *flag = false; }
  } running{&replaying};
  stepsShown = 0;
  replayedShapes.clear();
  GalleryManager* gallery = GalleryManager::Instance();
  gallery->ClearPreviewOrder();
  std::string filename = wallpaper ? wallpaper->filename() : std::string();
  DestroyStage();
  replay = std::make_unique<::ReplayStage>();
  if (!replay->Build(filename, IsFreestyle(), kStagePosition, "ResetScreen")) co_return;
  imageParent = replay->StageRef();
  // A copy of its own, because imageParent may be reset or point to a newer stage while this task
  // waits.
  engine::Ref<engine::GameObject> stageRef = imageParent;
  ReplayCamera().Frame(replay->Stage()->Position(), replay->ViewBox());
  // Shows the bare line art during the start delay.
  StartTask(SaveTextureFromCameraRender(), "SaveTextureFromCameraRender");
  co_await engine::Seconds(kReplayStartDelay);

  if (!replay || !replay->LoadProgress(wallpaper)) co_return;  // only the line art
  for (size_t i = 0; i < replay->StepCount(); ++i) {
    co_await engine::Seconds(kReplayStepSeconds);
    // The stage or the replay may have gone during the wait, so both are checked before each step.
    if (!stageRef.Get() || !replay) co_return;
    int position = replay->ApplyStep(i);
    // A skipped step is neither rendered nor counted: five steps with one unknown shape leave
    // stepsShown at 4.
    if (position < 0) continue;
    replay->Rebuild();
    replayedShapes.push_back(position);
    ++stepsShown;
    StartTask(SaveTextureFromCameraRender(), "SaveTextureFromCameraRender");
  }
  co_await engine::Seconds(kReplayEndDelay);
  // Removes only the stage this task built; a newer one in imageParent stays.
  if (imageParent.Get() == stageRef.Get()) DestroyStage();
}

engine::Task ResetScreen::SaveTextureFromCameraRender() {
  // Counted before the first wait, so that renders already in progress see this one and leave the
  // camera on.
  RenderCount count(&rendersRunning);
  PreviewCamera& camera = ReplayCamera();
  camera.SetActive(true);
  co_await engine::EndOfFrame();  // the camera has drawn the stage
  std::shared_ptr<engine::Texture2D> texture = camera.ReadBack(kPreviewSize);
  co_await engine::EndOfFrame();
  // Without a texture the card keeps the picture it had.
  if (texture)
    if (engine::ui::RawImage* image = rawImage.Get()) {
      image->SetTexture(texture);
      ++rendersShown;
    }
  // Renders of consecutive steps overlap; the last one running switches the camera off.
  if (rendersRunning == 1) camera.SetActive(false);
}

void ResetScreen::OnTimeLapsePress() {
  if (!wallpaper) return;
  // The message appears only when Export returns true.
  if (TimeLapse::FindOrCreate()->Export(wallpaper)) UIScreenManager::ShowToast(Tr("Making the time-lapse..."));
}
