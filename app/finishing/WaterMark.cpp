/*
 * Composes a picture from its stored shapes on an off-screen stage, photographs it with a camera
 * and delivers the PNG to the photo gallery or the share sheet. ShareImage picks one of three ways
 * to fill a fresh container: numbered, special or freestyle. All of them end in StartCapture,
 * which frames the container and starts SaveScreen, the task that reads the picture back and
 * delivers it. The stage and its camera are kept between requests, and the stage is active only
 * while a capture runs.
 */
#include "app/finishing/WaterMark.h"

#include <chrono>
#include <cstdio>

#include "app/gallery/GalleryManager.h"
#include "app/services/MyFireBase.h"
#include "app/artwork/MergedShapes.h"
#include "app/previews/PreviewCamera.h"
#include "app/artwork/SVGUtils.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/device/device.h"
#include "engine/render/render_layers.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"
#include "engine/vector/svg_parser.h"

using engine::vector::SceneNode;
using engine::vector::Shape;

namespace {

// The stage lies apart from the gallery previews' stage (x = 10) so that neither
// camera frames the other's picture.
constexpr engine::Vector3 kStagePosition{30, 0, 0};

// Returns null for a missing root or layer. The callers count on that: without a line layer no
// lines are built, without a colour layer no fills.
SceneNode* Layer(engine::vector::SceneInfo& sceneInfo, size_t index) {
  SceneNode* root = sceneInfo.scene.root.get();
  return root && index < root->children.size() ? root->children[index].get() : nullptr;
}

engine::Matrix2D RootTransform(const engine::vector::SceneInfo& sceneInfo) {
  return sceneInfo.scene.root ? sceneInfo.scene.root->transform : engine::Matrix2D::Identity();
}

// The line art as one mesh at z 0.5 (thickness unchanged).
size_t BuildLines(SceneNode* lines, engine::GameObject* container) {
  if (!lines) return 0;
  std::vector<Shape*> lineShapes;
  // The list points into the scene, which must stay alive until the mesh is built. Entries may be
  // null, hence the check in the loop.
  SVGUtils::GetLines(*lines, lineShapes, 1.0f);
  MergedShapes lineArt(container, "Lines", {0, 0, 0.5f}, GalleryManager::Instance()->svgMat);
  engine::Matrix2D placing = SVGUtils::LinePlacement(*lines);
  for (Shape* line : lineShapes)
    if (line) lineArt.Add(*line, placing, SVGUtils::GetHighTesselationOptions());
  lineArt.Rebuild();
  // The number of lines added, which starts the piece count of the request.
  return lineArt.Count();
}

// A gradient is never treated as white, even if it contains white.
bool IsWhiteFill(const Shape& shape) {
  return shape.fill.kind == engine::vector::FillKind::Solid && shape.fill.color.ApproximatelyEquals(engine::Color::White());
}

}  // namespace

void WaterMark::Awake() { EnsureStage(); }

// Can be called repeatedly: it creates only what is missing, taking an existing first child as the
// stage, and replaces a camera that is no longer alive. It always ends with the stage switched
// off, even when nothing had to be made, so any caller that wants a drawing must activate the
// stage afterwards.
void WaterMark::EnsureStage() {
  if (!content) {
    engine::GameObject* first = Object()->ChildCount() > 0 ? Object()->Child(0) : nullptr;
    if (!first) {
      first = engine::GameObject::Create("ShareStage", Object());
      first->SetPosition(kStagePosition);
    }
    content = first->GetRef();
  }
  if (!camera || !camera->Alive()) {
    // The camera is attached to the stage, so switching the stage on and off also starts and stops
    // its drawing.
    camera = std::make_shared<PreviewCamera>(content.Get(), kSize);
    // The camera draws whenever the stage is active.
    camera->SetActive(true);
  }
  content->SetActive(false);
}

std::shared_ptr<engine::RenderTexture> WaterMark::RenderTarget() {
  EnsureStage();
  return camera->Target();
}

WaterMark* WaterMark::FindOrCreate() {
  if (engine::Engine* engine = engine::Engine::InstanceOrNull())
    if (WaterMark* found = engine->Scenes().FindObjectOfType<WaterMark>()) return found;
  return engine::GameObject::Create("WaterMark")->AddComponent<WaterMark>();
}

engine::GameObject* WaterMark::NewContainer() {
  EnsureStage();
  // The old container is switched off before it is destroyed, so it cannot show up in the next
  // picture even if the object lingers for a while.
  if (engine::GameObject* previous = artWorkContainer.Get()) {
    previous->SetActive(false);
    engine::GameObject::Destroy(previous);
  }
  engine::GameObject* container = engine::GameObject::Create("ArtWorkContainer", content.Get());
  container->SetLocalPosition({0, 0, 0});
  artWorkContainer = container->GetRef();
  return container;
}

void WaterMark::ShareImage(engine::vector::SceneInfo& sceneInfo, const std::string& filename, bool saveToLocal) {
  if (engine::GameObject* mask = Mask.Get()) mask->SetActive(false);
  if (MyFireBase* services = MyFireBase::InstanceOrNull()) services->ShareArtwork(filename);
  lastRequest = saveToLocal ? "save" : "share";
  lastFileName = filename;
  engine::Log::Info("[WaterMark] Composing " + filename + (saveToLocal ? " for the photo gallery" : " to share"));
  // Freestyle does not use the scene passed in. It parses the stored file again, because it
  // overwrites the fills with the player's colours and the caller's scene must not change.
  if (GalleryManager::Instance()->CurrentState() == eState::Freestyle) {
    ComposeFreestyle(filename, saveToLocal);
    return;
  }
  // A special picture has its line art in layer 2 instead of 1, and its colours come from an image
  // made from the local file rather than from shapes. Its piece count therefore covers the lines
  // only.
  bool special = filename.find("_special") != std::string::npos;
  engine::GameObject* container = NewContainer();
  lastPieceCount = BuildLines(Layer(sceneInfo, special ? 2 : 1), container);
  if (special) {
    GalleryManager::Instance()->CreateSpecialImage(HdWallpaperExtension::LocalPath(filename, false), container);
  } else if (SceneNode* colours = Layer(sceneInfo, 0)) {
    std::vector<Shape*> shapes;
    SVGUtils::GetShapes(*colours, shapes);
    // White is the sheet's own colour: a white fill would only hide line art below it.
    std::erase_if(shapes, [](const Shape* s) { return !s || IsWhiteFill(*s); });
    // Solid fills as one mesh; a gradient keeps its own texture and object.
    MergedShapes fills(container, "Fills", {0, 0, 0}, GalleryManager::Instance()->svgMat);
    engine::Matrix2D transform = RootTransform(sceneInfo);
    const auto options = SVGUtils::GetHighTesselationOptions();
    for (Shape* shape : shapes) {
      if (shape->fill.IsGradient()) SVGUtils::CreateSingleGradientShape(container, *shape, transform, options, false);
      else fills.Add(*shape, transform, options);
    }
    fills.Rebuild();
    // Counts solid and gradient shapes alike, after the white ones have been dropped.
    lastPieceCount += shapes.size();
  }
  StartCapture(container, sceneInfo.viewBox, saveToLocal);
}

void WaterMark::SaveImageToGallery(engine::vector::SceneInfo& sceneInfo, const std::string& filename) {
  ShareImage(sceneInfo, filename, true);
}

void WaterMark::ComposeFreestyle(const std::string& filename, bool saveToLocal) {
  std::optional<engine::vector::SceneInfo> parsed = ParseStored(filename, "WaterMark");
  if (!parsed) return;
  engine::vector::SceneInfo& sceneInfo = *parsed;
  engine::GameObject* container = NewContainer();
  lastPieceCount = BuildLines(Layer(sceneInfo, 1), container);
  // An unreadable record is logged but does not stop the request; the line art is still composed.
  SVG::LoadResult record = SVG::Utils::DeserializeAndLoad(HdWallpaperExtension::PlayerName(filename, true));
  if (!record.Ok()) engine::Log::Warning("[WaterMark] The painted colours of " + filename + " cannot be read");
  std::vector<Shape*> shapes;
  // The saved progress refers to shapes by their position in this list, so nothing may be filtered
  // out of it, unlike in the numbered case.
  if (SceneNode* colours = Layer(sceneInfo, 0)) SVGUtils::GetShapes(*colours, shapes);
  const PlayerArtworkData& data = record.data;
  engine::Matrix2D transform = RootTransform(sceneInfo);
  // Every painting in list order (a shape painted twice is built twice, the later on top),
  // all in one mesh.
  MergedShapes fills(container, "Fills", {0, 0, 0}, GalleryManager::Instance()->svgMat);
  for (size_t i = 0; i < data.coloredShapes.size(); ++i) {
    int shape = data.coloredShapes[i];
    // The colour belongs to the painting at position i, not to the shape's number, so a shape
    // painted twice finds a colour for each time.
    std::optional<std::string> hex = data.GetFreeColored(static_cast<int>(i));
    std::optional<engine::Color> color = hex ? SVGUtils::HexToColor(*hex) : std::nullopt;
    // A painting is passed over when its shape number lies outside the list, its colour is missing
    // or unreadable, or it is the skip colour. The sign is tested before the cast, which would
    // turn -1 into a huge index.
    if (shape < 0 || static_cast<size_t>(shape) >= shapes.size() || !color || SVGUtils::IsSkipColor(*color)) continue;
    Shape& painted = *shapes[static_cast<size_t>(shape)];
    painted.fill = engine::vector::Fill::Solid(*color);
    fills.Add(painted, transform, SVGUtils::GetHighTesselationOptions());
  }
  fills.Rebuild();
  lastPieceCount += fills.Count();
  StartCapture(container, sceneInfo.viewBox, saveToLocal);
}

void WaterMark::StartCapture(engine::GameObject* container, const engine::Rect& viewBox, bool saveToLocal) {
  // Setting the layer reaches the children that exist now, so the container must be complete
  // before this call.
  engine::RenderLayers::SetLayerRecursively(*container, engine::RenderLayers::OffScreen);
  // Framing uses the container's position in the world, so the picture is found wherever the stage
  // stands.
  camera->Frame(container->Position(), viewBox);
  StartTask(SaveScreen(container->GetRef(), saveToLocal), "SaveScreen");
}

// Runs over several frames: activate, wait for the drawing, read back, wait again, encode, switch
// off, deliver. The container is held by reference because a newer request may destroy it in the
// meantime.
engine::Task WaterMark::SaveScreen(engine::Ref<engine::GameObject> imageParent, bool saveToLocal) {
  content->SetActive(true);
  co_await engine::EndOfFrame();  // the stage's camera has drawn into its target
  std::shared_ptr<engine::Texture2D> texture = camera->ReadBack(kSize);
  // Moves the PNG encoding to a later frame than the readback, so the two costs do not add up in
  // one frame.
  co_await engine::EndOfFrame();
  std::vector<uint8_t> png = texture ? texture->EncodeToPNG() : std::vector<uint8_t>();
  content->SetActive(false);
  if (engine::GameObject* container = imageParent.Get()) engine::GameObject::Destroy(container);
  // Covers both a failed readback and a failed encoding. A save must still report its failure
  // through the callback; a share has no callback and is only logged.
  if (png.empty()) {
    engine::Log::Error("[WaterMark] The picture could not be read back; nothing is shared or saved");
    if (saveToLocal) {
      ++savesDone;
      SaveGalleryCallback(false, {});
    }
    co_return;
  }
  // Copied here because the save below moves png away.
  lastPng = png;
  ++capturesDone;
  if (saveToLocal) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::shared_ptr<engine::GallerySaveJob> job =
        engine::Device::Sharing().SaveToPhotoGallery(std::move(png), engine::Device::ProductName(), GalleryFileName(local));
    while (!job->Done()) co_await engine::NextFrame();
    ++savesDone;
    SaveGalleryCallback(job->Success(), job->Path());
    co_return;
  }
  // Sharing uses one fixed file in the data folder, so each share replaces the picture of the one
  // before. If it cannot be written, the share sheet is not opened.
  std::string path = SharePath();
  if (engine::AtomicFile::Write(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())) !=
      engine::FileError::None) {
    engine::Log::Error("[WaterMark] Cannot write " + path);
    co_return;
  }
  engine::Device::Sharing().ShareFile(path, "");
}

// By default the result goes to the screen manager. Another handler can be assigned; with an empty
// one SaveGalleryCallback falls back to the log.
std::function<void(bool success, const std::string& path)> WaterMark::OnSaveGalleryUpdated =
    &UIScreenManager::ReportSaveResult;

void WaterMark::SaveGalleryCallback(bool success, const std::string& path) {
  if (OnSaveGalleryUpdated) OnSaveGalleryUpdated(success, path);
  else if (success) engine::Log::Info("[WaterMark] Saved to the photo gallery: " + path);
  else engine::Log::Warning("[WaterMark] The picture could not be saved to the photo gallery");
}

std::string WaterMark::GalleryFileName(const std::tm& t) {
  // Twelve-hour clock: 0 and 12 become 12, 13 becomes 1. The year and month are corrected because
  // std::tm counts years from 1900 and months from 0.
  int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%04d_%02d_%02d_%02d_%02d_%02d.png", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                hour12, t.tm_min, t.tm_sec);
  return text;
}

// Returns nothing when the file is missing or does not parse, having logged which of the two it
// was; caller is just the tag for that log line.
std::optional<engine::vector::SceneInfo> WaterMark::ParseStored(const std::string& filename, const char* caller) {
  std::optional<std::string> text = SVG::Utils::GetSvgData(filename);
  if (!text) {
    engine::Log::Error(std::string("[") + caller + "] No stored SVG file for " + filename);
    return std::nullopt;
  }
  engine::vector::ParseResult parsed = engine::vector::SvgParser::Parse(*text);
  if (!parsed.scene) {
    engine::Log::Error(std::string("[") + caller + "] Cannot read " + filename + ": " + parsed.error);
    return std::nullopt;
  }
  return std::move(*parsed.scene);
}

std::string WaterMark::SharePath() { return HdWallpaperExtension::DataPath() + "/share.png"; }
