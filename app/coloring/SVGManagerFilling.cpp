// SVGManager: filling (presses, completion of shapes, colours and the artwork, hints,
// sharing and the back button). What the views show follows from the events raised here.
#include "app/coloring/SVGManager.h"

#include <algorithm>

#include "app/coloring/ColliderPointerInput.h"
#include "app/coloring/PicturePointer.h"
#include "app/coloring/SVGShape.h"
#include "app/gallery/GalleryManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/PlayerData.h"
#include "app/persistence/Utils.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/storage/atomic_file.h"
#include "engine/vector/svg_parser.h"

// ---- filling ----

void SVGManager::UpdateCurrentColor(int colorID) {
  // The two tables are read side by side, and the highlighted flag makes each shape switch only
  // once. Going from colour 2 to colour 5 clears the unfilled shapes of 2, lights those of 5 and
  // leaves the rest alone; selecting 5 again touches nothing.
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
  // Presses count only once the shapes are built, and freestyle presses are not taken from this
  // per-frame poll.
  if (phase != LoadPhase::Ready || IsFreestyle()) return;
  if (std::optional<engine::Vector2> at = PicturePointer::PressOnPicture()) TryFillAt(*at);
}

bool SVGManager::IsOnPalette(engine::Vector2 screen) { return PicturePointer::IsOnPalette(screen); }

bool SVGManager::TryFillAt(engine::Vector2 screen) {
  if (IsOnPalette(screen)) return false;
  engine::Camera* camera = view.framed ? view.camera.Get() : engine::Camera::Main();
  if (!camera) return false;
  engine::Ray ray = ColliderPointerInput::ScreenRay(*camera, screen);
  engine::PhysicsWorld& world = engine::PhysicsWorld::Default();
  engine::RaycastHit hit;
  // The thin ray decides first: a press whose centre meets no collider fills nothing, even with a
  // shape close by.
  if (!world.Raycast(ray, hit)) return false;
  // The radius follows the zoom, so the finger's tolerance keeps pace with what is seen: 0.125
  // units at an orthographic size of 5, but 0.025 at a size of 1.
  world.SphereCastAll(ray, 0.025f * camera->orthographicSize, engine::PhysicsWorld::kInfinity,
                      engine::PhysicsWorld::kDefaultRaycastLayers, pressHits);
  // Hits are tried in the order the cast lists them. A shape that refuses the press does not end
  // the search, so a press on a border can still fill the neighbour that has the selected colour.
  for (const engine::RaycastHit& touched : pressHits) {
    if (!touched.collider) continue;
    SVGShape* shape = touched.collider->Object()->GetComponent<SVGShape>();
    if (!shape || !DecidePress(*shape)) continue;
    GalleryManager* gallery = GalleryManager::Instance();
    if (gallery->CurrentSVG()) gallery->SetCurrentSVGChanged(true);
    return true;
  }
  return false;
}

bool SVGManager::DecidePress(SVGShape& shape) {
  if (IsFreestyle()) {
    // Painting a shape in the colour it already has is no change, so it adds no undo step.
    if (shape.baseColor.ApproximatelyEquals(freestyleColor)) return false;
    shape.SetColor(freestyleColor);
    AddColoredShapeID(shape.shapeID);
    return true;
  }
  // Tested before the colour, so pressing a filled shape never raises the wrong-shape event.
  if (CheckShapeComplete(shape.shapeID)) return false;
  if (shape.baseColorID != currentColor) {
    OnWrongShapePressed.Raise(shape.shapeID);
    return false;
  }
  shape.FillShape();  // reports back through SVGShape::OnFilled
  return true;
}

void SVGManager::ShapeFilled(SVGShape& shape) {
  OnShapeFilled.Raise(shape.shapeID);
  FillShapeCompleted(shape.shapeID, shape.baseColorID);
}

void SVGManager::FillShapeCompleted(int shapeIndex, int colorId) {
  // The mark and the stored shape number come before the colour check, because that check counts
  // the colour and raises events whose listeners read the session.
  session.MarkFilled(shapeIndex);
  AddColoredShapeID(shapeIndex);
  CheckColorComplete(colorId);
}

void SVGManager::AddColoredShapeID(int shapeID) {
  if (IsFreestyle()) {
    AddToHistory(shapeID);
    return;
  }
  auto& colored = progressRecord.coloredShapes;
  // A shape number is stored once; a repeated one causes no second write of the record.
  if (std::find(colored.begin(), colored.end(), shapeID) != colored.end()) return;
  colored.push_back(shapeID);
  SaveProgress(false);
}

void SVGManager::SaveProgress(bool freestyle) {
  // The whole record is written each time, so a later success also covers fills from a failed save
  // and clears the flag.
  progressUnsaved = SVG::Utils::SerializeAndSave(progressRecord, HdWallpaperExtension::PlayerName(svgFileName, freestyle)) !=
                    engine::FileError::None;
}

void SVGManager::CheckColorComplete(int colorID) {
  session.CountFill();
  ColoringSession::ColorCount count = session.CountColor(colorID);
  OnColorProgress.Raise(colorID, count.currentFilled, count.maxShapes);
  if (!IsFreestyle()) OnProgressChanged.Raise(session.Percentage());
  if (!count.finished) return;
  OnColorCompleted.Raise(colorID, true);
  // The last shape of an artwork is also the last of its colour, so the artwork needs checking
  // only when a colour finishes.
  CheckArtworkComplete();
}

void SVGManager::CheckArtworkComplete() {
  // Reached once per opening: every finished colour of a reopened artwork, and each
  // automatic fill after it, checks again, and the won state, its effect and its save
  // must not repeat. A record already saved completed is not written again.
  if (completionShown || !session.IsComplete()) return;
  // Set before the event is raised, so a check made while listeners run returns at once.
  completionShown = true;
  // Must be read before isCompleted is set below, or every completion would look like an old one.
  completedNow = !progressRecord.isCompleted;
  if (engine::GameObject* effect = particles.Get()) effect->SetActive(true);
  OnArtworkCompleted.Raise();
  if (!completedNow) return;
  progressRecord.isCompleted = true;
  SaveProgress(IsFreestyle());
}

void SVGManager::CheckAllColorsComplete() {
  // The total is counted afresh here, whereas CheckColorComplete adds one per fill.
  session.RecountFilled();
  for (int c = 0; c < static_cast<int>(colorsList.size()); ++c) {
    ColoringSession::ColorCount count = session.CountColor(c);
    OnColorProgress.Raise(c, count.currentFilled, count.maxShapes);
    if (count.finished) {
      OnColorCompleted.Raise(c, false);
      CheckArtworkComplete();
    } else if (currentColor == -1) {
      OnColorProposed.Raise(c);  // a palette selects it through its button
      // Listeners run inside Raise, so a palette that took the proposal has already changed
      // currentColor. With colour 0 finished and 1 and 2 open, 1 is proposed and selected, and 2
      // then only reports its progress.
      if (currentColor == -1) UpdateCurrentColor(c);  // no palette took it: selected directly
    }
  }
  if (!IsFreestyle()) OnProgressChanged.Raise(session.Percentage());
}

void SVGManager::UseHint() {
  // The hint aims at the selected colour; when that one has nothing left (auto-next off
  // keeps a finished colour selected) a short message says so instead of nothing at all.
  if (session.currentColor >= 0 && static_cast<size_t>(session.currentColor) < session.colorsList.size() &&
      !session.IsComplete()) {
    ColoringSession::ColorCount count = session.CountColor(session.currentColor);
    if (count.maxShapes > 0 && count.currentFilled >= count.maxShapes)
      OnNotice.Raise(Tr(kColourFinishedNotice));
  }
  // Raised even after the notice above, so listeners hear of every hint request.
  OnHintRequested.Raise();
}

engine::Task SVGManager::AuroColoring() {
  for (size_t i = 0; i < shapes.size(); ++i) {
    SVGShape* shape = shapes[i].Get();
    if (!shape) continue;
    int id = shape->shapeID;
    // Looked up afresh after each wait, so a shape the player filled meanwhile is skipped, without
    // costing a frame.
    if (id >= 0 && static_cast<size_t>(id) < scObjects.size() && scObjects[static_cast<size_t>(id)].done) continue;
    // Fills directly instead of through DecidePress, so the selected colour does not matter.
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
  // The parse result is local, so the scene is moved out instead of copied.
  return std::move(*parsed.scene);
}

void SVGManager::RequestPicture(bool toGallery) {
  std::optional<engine::vector::SceneInfo> parsed = ParseStoredArtwork();
  if (!parsed) return;
  if (!OnPictureRequested.HasListeners()) {
    engine::Log::Error("[SVGManager] Nothing in the scene composes the picture of " + svgFileName);
    return;
  }
  // The scene is parsed anew for each request and lives only until this call returns, so a
  // listener may alter it but must not keep a reference to it.
  OnPictureRequested.Raise(*parsed, svgFileName, toGallery);
}

void SVGManager::ShareImage() { RequestPicture(false); }

void SVGManager::SaveToGallery() { RequestPicture(true); }

void SVGManager::OnBack() {
  // Numbered modes save at each new fill, so leaving writes again only if the last save failed.
  // Before Ready neither record is written, as the shapes are not all built yet.
  if (IsFreestyle() && phase == LoadPhase::Ready) SaveFreestyleColors();
  else if (progressUnsaved && phase == LoadPhase::Ready) SaveProgress(false);
  PlayerData::SavePlayerData();
  StopAllTasks();
}
