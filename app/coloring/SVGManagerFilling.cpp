// SVGManager: filling (taps, completion of shapes, colours and the artwork, hints,
// sharing and the back button).
#include "app/coloring/SVGManager.h"

#include <algorithm>

#include "app/gallery/GalleryManager.h"
#include "app/coloring/NumbersManager.h"
#include "app/persistence/PlayerData.h"
#include "app/coloring/SVGShape.h"
#include "app/artwork/SVGUtils.h"
#include "app/coloring/ColliderPointerInput.h"
#include "app/coloring/ColoringCamera.h"
#include "app/coloring/views/PaletteScroll.h"
#include "app/coloring/views/ColoringScreen.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "app/finishing/WaterMark.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/core/screen.h"
#include "engine/storage/atomic_file.h"
#include "engine/vector/svg_parser.h"

using engine::vector::Shape;

// ---- filling ----

int SVGManager::ProgressPercentage(int colored, int total) {
  if (total <= 0) return 0;
  // In 32-bit floats, as the progress has always been shown: 53 of 100 gives 52.
  volatile float quotient = static_cast<float>(colored) / static_cast<float>(total);
  volatile float percent = quotient * 100.0f;
  return static_cast<int>(percent);
}

void SVGManager::UpdateCurrentColor(int colorID) {
  currentColor = colorID;
  for (size_t i = 0; i < scObjects.size() && i < shapes.size(); ++i) {
    ShapeColorObject& r = scObjects[i];
    SVGShape* s = shapes[i].Get();
    if (!s) continue;
    if (r.colorID == colorID && !r.done && !r.highlighted) {
      s->Highlight();
      r.highlighted = true;
    } else if (r.colorID != colorID && r.colorID >= 0 && !r.done && r.highlighted) {
      s->Unhighlight();
      r.highlighted = false;
    }
  }
}

void SVGManager::Update() {
  if (phase != LoadPhase::Ready || IsFreestyle()) return;
  bool pressed = engine::Input::GetMouseButtonDown(0) ||
                 (engine::Input::TouchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
  if (!pressed || PaletteScroll::IsDragging || engine::Input::TouchCount() > 1) return;
  engine::Vector2 at = engine::Input::TouchCount() > 0 ? engine::Input::GetTouch(0).position
                                                       : engine::Input::MousePosition();
  // A press on a button of the screen (hint, back, ...) is the button's, not a fill of
  // the shape under it. The mouse reports as finger 0.
  int pointerId = engine::Input::TouchCount() > 0 ? engine::Input::GetTouch(0).fingerId : 0;
  if (engine::Input::IsPointerOverUI(pointerId)) return;
  TryFillAt(at);
}

bool SVGManager::IsOnPalette(engine::Vector2 screen) {
  return screen.y < ColoringScreen::Ypos * (static_cast<float>(engine::Screen::Height()) / 1920.0f);
}

bool SVGManager::TryFillAt(engine::Vector2 screen) {
  if (IsOnPalette(screen)) return false;
  ColoringCamera* controller = cam.Get();
  engine::Camera* camera = controller ? controller->cam.Get() : engine::Camera::Main();
  if (!camera) return false;
  engine::Ray ray = ColliderPointerInput::ScreenRay(*camera, screen);
  engine::PhysicsWorld& world = engine::PhysicsWorld::Default();
  engine::RaycastHit hit;
  if (!world.Raycast(ray, hit)) return false;
  world.SphereCastAll(ray, 0.025f * camera->orthographicSize, engine::PhysicsWorld::kInfinity,
                      engine::PhysicsWorld::kDefaultRaycastLayers, pressHits);
  for (const engine::RaycastHit& touched : pressHits) {
    if (!touched.collider) continue;
    SVGShape* shape = touched.collider->Object()->GetComponent<SVGShape>();
    if (!shape || !shape->FillIn()) continue;
    GalleryManager* gallery = GalleryManager::Instance();
    if (gallery->CurrentSVG()) gallery->SetCurrentSVGChanged(true);
    return true;
  }
  return false;
}

void SVGManager::FillShapeCompleted(int shapeIndex, int colorId) {
  if (shapeIndex >= 0 && static_cast<size_t>(shapeIndex) < scObjects.size())
    scObjects[static_cast<size_t>(shapeIndex)].done = true;
  AddColoredShapeID(shapeIndex);
  CheckColorComplete(colorId);
}

void SVGManager::AddColoredShapeID(int shapeID) {
  if (IsFreestyle()) {
    AddToHistory(shapeID);
    return;
  }
  auto& colored = playerArtdata.coloredShapes;
  if (std::find(colored.begin(), colored.end(), shapeID) != colored.end()) return;
  colored.push_back(shapeID);
  SVG::Utils::SerializeAndSave(playerArtdata, HdWallpaperExtension::PlayerName(svgFileName, false));
}

bool SVGManager::CheckShapeComplete(int shapeIndex) const {
  return shapeIndex < 0 || static_cast<size_t>(shapeIndex) >= scObjects.size() ||
         scObjects[static_cast<size_t>(shapeIndex)].done;
}

SVGManager::ColorCount SVGManager::CountColor(int colorID) const {
  ColorCount count;
  for (const ShapeColorObject& record : scObjects) {
    if (record.colorID != colorID) continue;
    ++count.maxShapes;
    if (record.done) ++count.currentFilled;
  }
  count.finished = count.currentFilled == count.maxShapes;
  return count;
}

PaletteButton* SVGManager::PaletteButtonFor(int colorID) {
  ColoringScreen* screen = Coloring();
  return screen ? screen->Button(colorID) : nullptr;
}

void SVGManager::CheckColorComplete(int colorID) {
  ++allColoredShapes;
  ColorCount count = CountColor(colorID);
  PaletteButton* button = PaletteButtonFor(colorID);
  if (button) button->UpdateRadial(count.currentFilled, count.maxShapes);
  ColoringScreen* screen = Coloring();
  if (!IsFreestyle() && screen) screen->SetProgress(ProgressPercentage(allColoredShapes, shapeNameCount));
  if (!count.finished) return;
  if (button) button->UpdateRadial(1, 1);
  if (screen) screen->SetButtonComplete(colorID, true);
  CheckArtworkComplete();
}

void SVGManager::CheckArtworkComplete() {
  for (const ShapeColorObject& record : scObjects)
    if (!record.done && record.colorID != -1) return;
  if (ColoringCamera* camera = cam.Get()) camera->StartLerpToCenter();
  if (engine::GameObject* effect = particles.Get()) effect->SetActive(true);
  if (ColoringScreen* screen = Coloring()) {
    screen->DisableSnapCenterButton();
    screen->ActivateWon();
  }
  playerArtdata.isCompleted = true;
  SVG::Utils::SerializeAndSave(playerArtdata, HdWallpaperExtension::PlayerName(svgFileName, IsFreestyle()));
}

void SVGManager::CheckAllColorsComplete() {
  allColoredShapes = 0;
  ColoringScreen* screen = Coloring();
  for (int c = 0; c < static_cast<int>(colorsList.size()); ++c) {
    ColorCount count = CountColor(c);
    allColoredShapes += count.currentFilled;
    PaletteButton* button = PaletteButtonFor(c);
    if (button) button->UpdateRadial(count.currentFilled, count.maxShapes);
    if (count.finished) {
      if (screen) screen->SetButtonComplete(c, false);
      CheckArtworkComplete();
    } else if (currentColor == -1) {
      if (button) button->Select();
      else UpdateCurrentColor(c);  // no palette on screen: the colour is selected directly
    }
  }
  if (!IsFreestyle() && screen) screen->SetProgress(ProgressPercentage(allColoredShapes, shapeNameCount));
}

void SVGManager::DestroyNumber(int i) {
  if (NumbersManager* labels = NumbersManager::InstanceOrNull()) labels->DestroyNumber(i);
}

void SVGManager::UseHint() {
  if (ColoringCamera* camera = cam.Get()) camera->FocusOnHint();
}

engine::Task SVGManager::AuroColoring() {
  for (size_t i = 0; i < shapes.size(); ++i) {
    SVGShape* shape = shapes[i].Get();
    if (!shape) continue;
    int id = shape->shapeID;
    if (id >= 0 && static_cast<size_t>(id) < scObjects.size() && scObjects[static_cast<size_t>(id)].done) continue;
    shape->FillShape();
    co_await engine::EndOfFrame();
  }
}

std::optional<engine::vector::SceneInfo> SVGManager::ParseStoredArtwork() {
  engine::FileReadResult text = engine::AtomicFile::Read(HdWallpaperExtension::LocalPath(svgFileName, false));
  if (!text.Ok()) {
    engine::Log::Error("[SVGManager] Cannot read the stored artwork " + svgFileName + " (" +
                       engine::FileErrorName(text.error) + ")");
    return std::nullopt;
  }
  engine::vector::ParseResult parsed = engine::vector::SvgParser::Parse(text.content);
  if (!parsed.scene) {
    engine::Log::Error("[SVGManager] Cannot read " + svgFileName + ": " + parsed.error);
    return std::nullopt;
  }
  return std::move(*parsed.scene);
}

WaterMark* SVGManager::FindWaterMark() {
  if (WaterMark* found = singleton_detail::FindInLoadedScenes<WaterMark>()) return found;
  engine::Log::Error("[SVGManager] The scene has no WaterMark to compose the picture");
  return nullptr;
}

void SVGManager::ShareImage() {
  std::optional<engine::vector::SceneInfo> parsed = ParseStoredArtwork();
  WaterMark* mark = parsed ? FindWaterMark() : nullptr;
  if (mark) mark->ShareImage(*parsed, svgFileName, false);
}

void SVGManager::SaveToGallery() {
  std::optional<engine::vector::SceneInfo> parsed = ParseStoredArtwork();
  WaterMark* mark = parsed ? FindWaterMark() : nullptr;
  if (mark) mark->SaveImageToGallery(*parsed, svgFileName);
}

void SVGManager::OnBack() {
  if (IsFreestyle() && phase == LoadPhase::Ready) SaveFreestyleColors();
  PlayerData::SavePlayerData();
  StopAllTasks();
}

void SVGManager::ShowTapContext(const std::string& text) {
  if (ColoringScreen* screen = Coloring()) screen->ShowTapContext(text);
}

