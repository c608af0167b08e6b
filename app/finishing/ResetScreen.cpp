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

void SetShown(engine::GameObject* object, bool shown) {
  if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

SceneNode* Layer(engine::vector::SceneInfo& sceneInfo, size_t index) {
  SceneNode* root = sceneInfo.scene.root.get();
  return root && index < root->children.size() ? root->children[index].get() : nullptr;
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

ResetScreen* ResetScreen::Open(UIScreenManager& manager, HDWallpaperPtr artwork, std::shared_ptr<engine::Texture2D> thumb) {
  if (!artwork) return nullptr;
  manager.Show(ScreenNames::RESET_SCREEN);
  AScreen* shown = manager.GetActiveScreen(ScreenNames::RESET_SCREEN);
  auto* screen = shown ? shown->Object()->GetComponent<ResetScreen>() : nullptr;
  if (!screen) return nullptr;
  std::shared_ptr<PlayerArtworkData> progress = GalleryManager::Instance()->GetPlayerArtworkData(artwork);
  screen->Setup(std::move(thumb), std::move(artwork), progress && progress->isCompleted);
  return screen;
}

void ResetScreen::Show() { AScreen::Show(); }

void ResetScreen::Setup(std::shared_ptr<engine::Texture2D> thumb, HDWallpaperPtr relatedFilename, bool isCompleted) {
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
  CancelConfirm();
  Delete();
}

void ResetScreen::Restart() {
  if (wallpaper) {
    GalleryManager::Instance()->Reset(wallpaper->filename());
    OpenForColoring();
  }
  StopReplay();
  Hide();
}

void ResetScreen::Delete() {
  StopReplay();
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
  std::optional<engine::vector::SceneInfo> parsed = WaterMark::ParseStored(filename, "ResetScreen");
  if (parsed) WaterMark::FindOrCreate()->ShareImage(*parsed, filename, saveToLocal);
}

// ---- the replay ----

PreviewCamera& ResetScreen::ReplayCamera() {
  if (!replayCamera || !replayCamera->Alive()) replayCamera = std::make_unique<PreviewCamera>(nullptr, kPreviewSize);
  return *replayCamera;
}

void ResetScreen::StartReplay() {
  StopReplay();
  replaying = true;
  StartTask(FillingGradient(), "FillingGradient");
}

void ResetScreen::StopReplay() {
  StopTask("FillingGradient");
  replaying = false;
}

void ResetScreen::DestroyStage() {
  if (engine::GameObject* stage = imageParent.Get()) engine::GameObject::Destroy(stage);
  imageParent.Reset();
}

engine::Task ResetScreen::FillingGradient() {
  struct Running {
    bool* flag;
    ~Running() { *flag = false; }
  } running{&replaying};
  stepsShown = 0;
  replayedShapes.clear();
  GalleryManager* gallery = GalleryManager::Instance();
  gallery->ClearPreviewOrder();
  std::string filename = wallpaper ? wallpaper->filename() : std::string();
  std::optional<engine::vector::SceneInfo> parsed = WaterMark::ParseStored(filename, "ResetScreen");
  if (!parsed) co_return;
  engine::vector::SceneInfo& sceneInfo = *parsed;
  bool freestyle = IsFreestyle();
  // In freestyle a special artwork is coloured as an ordinary one (layers 0 and 1).
  bool special = !freestyle && filename.find("_special") != std::string::npos;
  engine::Matrix2D rootTransform =
      sceneInfo.scene.root ? sceneInfo.scene.root->transform : engine::Matrix2D::Identity();
  const auto options = SVGUtils::GetNormalTesselationOptions();

  DestroyStage();
  engine::GameObject* stage = engine::GameObject::Create("imageParent");
  stage->SetPosition(kStagePosition);
  imageParent = stage->GetRef();
  engine::Ref<engine::GameObject> stageRef = imageParent;
  // The line art and the fills are one mesh each, so a step costs one shape's
  // tessellation and a few draws however many shapes the picture has.
  MergedShapes lineArt(stage, "Lines", {0, 0, 0.5f}, gallery->svgMat);
  if (SceneNode* lines = Layer(sceneInfo, special ? 2 : 1)) {
    std::vector<Shape*> lineShapes;
    SVGUtils::GetLines(*lines, lineShapes, 1.4f);
    engine::Matrix2D placing = SVGUtils::LinePlacement(*lines);
    for (Shape* line : lineShapes)
      if (line) lineArt.Add(*line, placing, options);
    lineArt.Rebuild();
  }
  if (special) gallery->CreateSpecialImage(HdWallpaperExtension::LocalPath(filename, false), stage);
  MergedShapes fills(stage, "Fills", {0, 0, 0}, gallery->svgMat);
  engine::RenderLayers::SetLayerRecursively(*stage, engine::RenderLayers::OffScreen);
  ReplayCamera().Frame(stage->Position(), sceneInfo.viewBox);
  StartTask(SaveTextureFromCameraRender(), "SaveTextureFromCameraRender");
  co_await engine::Seconds(kReplayStartDelay);

  std::shared_ptr<PlayerArtworkData> data = gallery->GetPlayerArtworkData(wallpaper);
  if (!data) co_return;  // only the line art
  std::vector<Shape*> shapes;
  if (SceneNode* colours = Layer(sceneInfo, special ? 1 : 0)) SVGUtils::GetShapes(*colours, shapes);
  // A special picture starts with every shape white over its photograph; each step
  // takes the filled one away so the photograph shows there.
  std::vector<size_t> whitePiece(shapes.size(), SIZE_MAX);
  if (special) {
    for (size_t i = 0; i < shapes.size(); ++i) {
      if (shapes[i]->fill.kind != engine::vector::FillKind::Solid) continue;  // gradients stay empty
      engine::vector::Shape white = *shapes[i];
      white.fill = engine::vector::Fill::Solid(engine::Color::White());
      whitePiece[i] = fills.Add(white, rootTransform, options);
    }
    fills.Rebuild();
  }

  for (size_t i = 0; i < data->coloredShapes.size(); ++i) {
    co_await engine::Seconds(kReplayStepSeconds);
    stage = stageRef.Get();
    if (!stage) co_return;
    int shapeNum = data->coloredShapes[i];
    int position = freestyle ? shapeNum : data->GetRandomColored(shapeNum);
    if (position < 0 || static_cast<size_t>(position) >= shapes.size()) {
      engine::Log::Warning("[ResetScreen] The progress of " + filename + " names shape " + std::to_string(shapeNum) +
                           ", which the artwork does not have");
      continue;
    }
    Shape& shape = *shapes[static_cast<size_t>(position)];
    if (freestyle) {
      std::optional<std::string> hex = data->GetFreeColored(static_cast<int>(i));
      std::optional<engine::Color> color = hex ? SVGUtils::HexToColor(*hex) : std::nullopt;
      if (color && !SVGUtils::IsSkipColor(*color)) {
        shape.fill = engine::vector::Fill::Solid(*color);
        fills.Add(shape, rootTransform, options);
      }
    } else if (special) {
      fills.SetShown(whitePiece[static_cast<size_t>(position)], false);
    } else if (shape.fill.IsGradient()) {
      // A gradient keeps its own texture: it stays a mesh object of its own.
      SVGUtils::CreateSingleGradientShape(stage, shape, rootTransform, options, false);
    } else {
      fills.Add(shape, rootTransform, options);
    }
    fills.Rebuild();
    replayedShapes.push_back(position);
    ++stepsShown;
    engine::RenderLayers::SetLayerRecursively(*stage, engine::RenderLayers::OffScreen);
    StartTask(SaveTextureFromCameraRender(), "SaveTextureFromCameraRender");
  }
  co_await engine::Seconds(kReplayEndDelay);
  if (imageParent.Get() == stageRef.Get()) DestroyStage();
}

engine::Task ResetScreen::SaveTextureFromCameraRender() {
  RenderCount count(&rendersRunning);
  PreviewCamera& camera = ReplayCamera();
  camera.SetActive(true);
  co_await engine::EndOfFrame();  // the camera has drawn the stage
  std::shared_ptr<engine::Texture2D> texture = camera.ReadBack(kPreviewSize);
  co_await engine::EndOfFrame();
  if (texture)
    if (engine::ui::RawImage* image = rawImage.Get()) {
      image->SetTexture(texture);
      ++rendersShown;
    }
  // Renders of consecutive steps overlap; the last one running switches the camera off.
  if (rendersRunning == 1) camera.SetActive(false);
}
