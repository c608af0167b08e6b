// ResetScreen: the artwork actions screen (continue, share, save, restart, delete),
// of which resetting is one action; the game has always called it by this name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/records/HDWallpaper.h"
#include "app/ui-kit/AScreen.h"
#include "engine/core/task.h"
#include "engine/core/weak_ref.h"

namespace engine {
class Texture2D;
namespace ui {
class Animator;
class RawImage;
class Text;
}  // namespace ui
}  // namespace engine
class PreviewCamera;
class ReplayStage;

// The artwork actions screen: the preview of a picture with saved progress and what can
// be done with it: continue an unfinished numbered picture; share or save a finished
// one; restart or delete any, each after a confirmation. A finished numbered picture and
// every freestyle picture replay their colouring in the preview: the line art first,
// then the filled shapes one by one in the order of the saved progress, each step
// rendered off screen at 256 x 256.
class ResetScreen : public AScreen {
 public:
  static constexpr float kReplayStartDelay = 0.5f;
  static constexpr float kReplayStepSeconds = 0.05f;
  static constexpr float kReplayEndDelay = 0.1f;
  static constexpr float kDeleteBackDelay = 1.0f;
  static constexpr int kPreviewSize = 256;
  // The confirmation panel's exit state (the template's name).
  static constexpr const char* kDisappearState = "Disapear";

  engine::Ref<engine::ui::RawImage> rawImage;
  engine::Ref<engine::GameObject> mainPanel;
  engine::Ref<engine::GameObject> freestylePanel;
  engine::Ref<engine::GameObject> ContinuePanel;
  engine::Ref<engine::GameObject> SharePanel;
  engine::Ref<engine::GameObject> SavePanel;
  engine::Ref<engine::GameObject> confirmPanel;  // its first child is the dialog
  engine::Ref<engine::ui::Animator> confirmAnimator;
  engine::Ref<engine::ui::Text> textLabel;
  engine::Ref<engine::ui::Text> textButton;
  HDWallpaperPtr wallpaper;

  ResetScreen();
  ~ResetScreen() override;

  // Shows the screen through manager and fills it for the artwork (its progress decides
  // the panels); null when the screen cannot be shown.
  static ResetScreen* Open(class UIScreenManager& manager, HDWallpaperPtr artwork,
                           std::shared_ptr<engine::Texture2D> thumb);

  // Fills the screen for one picture: thumb is its cached preview (may be null).
  void Setup(std::shared_ptr<engine::Texture2D> thumb, HDWallpaperPtr relatedFilename, bool isCompleted);

  void Show() override;
  void OnBack() override;

  void OnContinuePress();
  void OnRestartPress();
  void OnDeletePress();
  void OnConfirm();
  void CancelConfirm();
  void OnSharePress();
  void OnSavePress();
  // "Export time-lapse": the replay recorded as MP4 and WebP into the photo gallery.
  void OnTimeLapsePress();

  // The replay: running, its stage (null when none), the steps shown so far and the
  // shapes built on the stage in replay order (their object names carry the shape ids).
  bool IsReplaying() const { return replaying; }
  engine::GameObject* ReplayStage() const { return imageParent.Get(); }
  int ReplayStepsShown() const { return stepsShown; }
  int PreviewRendersShown() const { return rendersShown; }
  const std::vector<int>& ReplayedShapes() const { return replayedShapes; }

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool isRestart = false;
  void StartReplay();
  void StopReplay();
  void DestroyStage();
  void Restart();
  void Delete();
  void OpenForColoring();
  void OpenConfirmation(bool restart, const std::string& question, const std::string& button);
  void ShareOrSave(bool saveToLocal);
  PreviewCamera& ReplayCamera();
  engine::Task FillingGradient();
  engine::Task SaveTextureFromCameraRender();

  engine::Ref<engine::GameObject> imageParent;
  std::unique_ptr<::ReplayStage> replay;
  std::unique_ptr<PreviewCamera> replayCamera;
  bool replaying = false;
  int stepsShown = 0;
  int rendersShown = 0;
  int rendersRunning = 0;
  std::vector<int> replayedShapes;
};
