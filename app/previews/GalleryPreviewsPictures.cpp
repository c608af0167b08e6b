// The previews' progress pictures: the artwork with its progress built as a stage off
// screen, captured by the preview camera, written as the preview file and announced.
#include "app/previews/GalleryPreviews.h"

#include <deque>

#include "app/artwork/ArtworkMaterials.h"
#include "app/artwork/SVGUtils.h"
#include "app/persistence/DailySaves.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/PlayerArtworkData.h"
#include "app/persistence/Utils.h"
#include "app/previews/KeptArtwork.h"
#include "app/previews/PreviewCamera.h"
#include "app/previews/StageMesh.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/heap_memory.h"
#include "engine/core/log.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_layers.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"
#include "engine/vector/svg_parser.h"
#include "engine/vector/tessellator.h"

using engine::vector::FillKind;
using engine::vector::SceneNode;
using engine::vector::Shape;

namespace {

// The stage lies beside the coloring picture, which is centred on the world origin.
constexpr float kStageX = 10.0f;

// The stored arrangement of the colour layer, when it is a rearrangement of exactly
// these children (the coloring scene drops one that does not fit, and so does this).
void ApplyArrangement(SceneNode& node, const std::vector<int>& order) {
  size_t count = node.children.size();
  if (order.size() != count) return;
  std::vector<bool> seen(count, false);
  for (int index : order) {
    if (index < 0 || static_cast<size_t>(index) >= count || seen[static_cast<size_t>(index)]) return;
    seen[static_cast<size_t>(index)] = true;
  }
  std::vector<std::unique_ptr<SceneNode>> arranged;
  arranged.reserve(count);
  for (int index : order) arranged.push_back(std::move(node.children[static_cast<size_t>(index)]));
  node.children = std::move(arranged);
}

}  // namespace

void GalleryPreviews::DestroyStage(engine::Ref<engine::GameObject>& stage) {
  if (engine::GameObject* object = stage.Get()) {
    // Hidden at once: the deferred destroy would leave it in this frame's render.
    object->SetActive(false);
    engine::GameObject::Destroy(object);
  }
  stage = {};
}

// The stage draws solid fills as few meshes: consecutive solid shapes share one mesh
// (their colours are vertex colours), so a 2,000-shape artwork is a handful of draws
// rather than thousands. A gradient shape, which needs its own texture, ends a run, so
// the drawing order of the shapes stays that of the file.
struct GalleryPreviews::StageBatch {
  std::vector<engine::vector::Geometry> geometry;
  // Per shape number, its first position in the progress record's coloredShapes, or -1
  // (a lookup per shape instead of a search of the whole list).
  std::vector<int> coloredAt;

  void Index(const PlayerArtworkData* data) {
    coloredAt.clear();
    if (!data) return;
    const auto& ids = data->coloredShapes;
    for (size_t j = ids.size(); j-- > 0;) {
      int id = ids[j];
      if (id < 0 || id > 1 << 24) continue;
      if (static_cast<size_t>(id) >= coloredAt.size()) coloredAt.resize(static_cast<size_t>(id) + 1, -1);
      coloredAt[static_cast<size_t>(id)] = static_cast<int>(j);
    }
  }
  int ColoredAt(int id) const {
    return id >= 0 && static_cast<size_t>(id) < coloredAt.size() ? coloredAt[static_cast<size_t>(id)] : -1;
  }
};

void GalleryPreviews::FlushStageBatch(engine::GameObject* parent) {
  if (!stageBatch || stageBatch->geometry.empty()) return;
  engine::GameObject* object = engine::GameObject::Create("Fills", parent);
  std::optional<engine::Color> tint = StageMesh::Fill(object->AddComponent<engine::MeshFilter>()->GetMesh(), stageBatch->geometry);
  auto* renderer = object->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(ArtworkMaterials::Shared().svgMat);
  if (tint) renderer->tint = *tint;
  stageBatch->geometry.clear();
}

// ---- progress pictures ----

void GalleryPreviews::ReloadCurrentImage() {
  HDWallpaperPtr current = catalogue.currentSVG;
  // An artwork refused by its name never opened: it joins no works list.
  if (!current || !HdWallpaperExtension::IsSafeFileName(current->filename())) return;
  if (Freestyle()) {
    HdWallpaperExtension::AddItem(catalogue.dataFreestyleFinished, current);
  } else {
    SVG::LoadResult loaded = SVG::Utils::DeserializeAndLoad(HdWallpaperExtension::PlayerName(*current, false));
    // An unreadable progress file counts as no progress.
    if (loaded.Ok() && loaded.data.isCompleted) {
      HdWallpaperExtension::AddItem(catalogue.dataBasicFinished, current);
      HdWallpaperExtension::RemoveItem(catalogue.dataBasicUnfinished, current->filename());
    } else {
      HdWallpaperExtension::RemoveItem(catalogue.dataBasicFinished, current->filename());
      HdWallpaperExtension::AddItem(catalogue.dataBasicUnfinished, current);
    }
  }
  if (catalogue.mode == eState::Daily) DailySaves::Add(*current);
  owner.Invoke("ReCreateImage", 0.1f, [this] { ReCreateImage(); });
}

void GalleryPreviews::ReCreateImage() {
  // The coloring part's shapes, meshes and buffers were freed at the switch: their pages
  // go back to the system instead of staying in the heap between live blocks.
  engine::HeapMemory::ReturnFreePages();
  HDWallpaperPtr current = catalogue.currentSVG;
  if (!current) return;
  std::string filename = current->filename();
  HDWallpaperPtr record;
  switch (catalogue.mode) {
    case eState::Story: record = catalogue.categoryStoryArts.FindByFilename(filename); break;
    case eState::Daily: record = HdWallpaperExtension::FindItem(catalogue.dailyArts, filename); break;
    case eState::Basic:
    case eState::Freestyle:
      record = HdWallpaperExtension::FindItem(catalogue.recentBasicArts, filename);
      if (!record) record = HdWallpaperExtension::FindItem(catalogue.recentFreestyleArts, filename);
      if (!record) record = catalogue.categoryBasicArts.FindByFilename(filename);
      if (!record) record = catalogue.categoryFreestyleArts.FindByFilename(filename);
      break;
  }
  std::optional<std::string> svg = record ? SVG::Utils::GetSvgData(filename) : std::nullopt;
  if (record && svg) CreateImage(record, *svg, true);
}

bool GalleryPreviews::ReCreateImageFull(const HDWallpaper& svg) {
  std::string filename = svg.filename();
  if (filename.empty()) return false;
  std::optional<std::string> text = SVG::Utils::GetSvgData(filename);
  if (!text) return false;
  HDWallpaperPtr record = catalogue.categoryStoryArts.FindByFilename(filename);
  if (!record) record = HdWallpaperExtension::FindItem(catalogue.recentBasicArts, filename);
  if (!record) record = HdWallpaperExtension::FindItem(catalogue.dailyArts, filename);
  if (!record) record = HdWallpaperExtension::FindItem(catalogue.recentFreestyleArts, filename);
  if (!record) record = catalogue.categoryBasicArts.FindByFilename(filename);
  if (!record) record = catalogue.categoryFreestyleArts.FindByFilename(filename);
  if (!record) return false;
  CreateImage(record, *text, true);
  return true;
}

void GalleryPreviews::CreateImage(const HDWallpaperPtr& wallpaper, const std::string& svgString, bool reCreate) {
  if (!wallpaper) return;
  std::string filename = wallpaper->filename();
  if (svgString.empty()) {
    DropHead(filename, "its SVG is empty");
    return;
  }
  // One picture at a time: the stage and the camera serve one capture, so a build
  // asked for while another captures waits for it.
  if (captureRunning) {
    pendingBuilds.push_back({wallpaper, svgString, reCreate});
    return;
  }
  playerArtworkData = PlayerArtworkDataOf(wallpaper, catalogue.mode);
  bool special = filename.find("_special") != std::string::npos && !Freestyle();
  // Names the artwork's text and which layer holds its line art, for what the stage keeps.
  std::string key = filename + (special ? "|special|" : "|") + std::to_string(svgString.size()) + "|" +
                    std::to_string(std::hash<std::string>{}(svgString));
  if (!kept) kept = std::make_shared<KeptArtwork>();
  engine::vector::ParseResult parsed = kept->Drawing(svgString, key);
  if (!parsed.scene) {
    DropHead(filename, "its SVG cannot be read (" + parsed.error + ")");
    return;
  }
  if (special)
    CreateByPartsForSpecial(wallpaper, *parsed.scene, reCreate);
  else
    CreateByParts(wallpaper, *parsed.scene, reCreate);
}

namespace {

// The new stage beside the coloring picture, under the owner (the gallery manager).
engine::GameObject* MakeStage(engine::GameObject* owner) {
  engine::GameObject* stage = engine::GameObject::Create("PreviewStage", owner);
  stage->SetPosition({kStageX, 0, 0});
  return stage;
}

SceneNode* Layer(engine::vector::SceneInfo& sceneInfo, size_t index) {
  SceneNode* root = sceneInfo.scene.root.get();
  return root && index < root->children.size() ? root->children[index].get() : nullptr;
}

}  // namespace

void GalleryPreviews::CreateByParts(const HDWallpaperPtr& wallpaper, engine::vector::SceneInfo& sceneInfo,
                                   bool reCreate) {
  BuildStage(wallpaper, sceneInfo, reCreate, false);
}

void GalleryPreviews::CreateByPartsForSpecial(const HDWallpaperPtr& wallpaper, engine::vector::SceneInfo& sceneInfo,
                                             bool reCreate) {
  BuildStage(wallpaper, sceneInfo, reCreate, true);
}

// An ordinary artwork has its colour layer at root child 0 and its line art at 1; a
// special one has its picture first, then colours (1) and line art (2).
void GalleryPreviews::BuildStage(const HDWallpaperPtr& wallpaper, engine::vector::SceneInfo& sceneInfo, bool reCreate,
                                bool special) {
  DestroyStage(imageParent);
  std::string filename = wallpaper->filename();
  SceneNode* colours = Layer(sceneInfo, special ? 1 : 0);
  SceneNode* lines = Layer(sceneInfo, special ? 2 : 1);
  if (!colours || !lines) {
    DropHead(filename, "its SVG has no colour and line-art layers");
    return;
  }
  engine::GameObject* stage = MakeStage(owner.Object());
  imageParent = stage->GetRef();
  shapNameCount = 0;
  if (!kept) kept = std::make_shared<KeptArtwork>();
  kept->BuildLineArt(sceneInfo, *lines, stage, ArtworkMaterials::Shared().svgMat);
  shuffledChildren = false;
  if (!stageBatch) stageBatch = std::make_shared<StageBatch>();
  stageBatch->Index(playerArtworkData.get());
  if (special) CreateShapeForSpecial(*colours, stage);
  else CreateShape(*colours, stage);
  FlushStageBatch(stage);
  if (special) CreateSpecialImage(HdWallpaperExtension::LocalPath(*wallpaper, false), stage);
  engine::RenderLayers::SetLayerRecursively(*stage, engine::RenderLayers::OffScreen);
  GetPreviewCamera().Frame(stage->Position(), sceneInfo.viewBox);
  captureRunning = true;
  owner.StartTask(SaveTextureFromCameraRender(filename, reCreate), "SaveTextureFromCameraRender");
}

// The shape numbers are those of the coloring scene, so the progress record's ids name
// the same shapes: in the numbered modes every shape but a marker takes a number
// (one without a fill takes it and draws nothing); in freestyle, solid shapes that are
// not the skip colour.
void GalleryPreviews::CreateShape(SceneNode& node, engine::GameObject* parent) {
  if (!stageBatch) stageBatch = std::make_shared<StageBatch>();
  const auto options = SVGUtils::GetLowTesselationOptions();
  bool freestyle = Freestyle();
  for (Shape& shape : node.shapes) {
    int coloredAt = stageBatch->ColoredAt(shapNameCount);
    bool colored = coloredAt >= 0;
    if (freestyle) {
      if (shape.fill.kind != FillKind::Solid || SVGUtils::IsSkipColor(shape.fill.color)) continue;
      engine::Color color = engine::Color::White();
      if (colored) {
        std::optional<std::string> hex = playerArtworkData->GetFreeColored(coloredAt);
        if (std::optional<engine::Color> painted = hex ? SVGUtils::HexToColor(*hex) : std::nullopt) color = *painted;
      }
      shape.fill = engine::vector::Fill::Solid(color);
      engine::vector::Tessellator::TessellateShape(shape, node.transform, options, stageBatch->geometry);
      ++shapNameCount;
      continue;
    }
    if (SVGUtils::IsMarker(shape)) continue;
    if (shape.fill.IsGradient()) {
      if (!colored) shape.fill = engine::vector::Fill::Solid(engine::Color::White());
      FlushStageBatch(parent);
      SVGUtils::CreateMeshObject(parent, shape, node.transform, options, ArtworkMaterials::Shared().svgGradientMaterial, colored);
    } else if (shape.fill.kind == FillKind::Solid) {
      if (!colored) shape.fill = engine::vector::Fill::Solid(engine::Color::White());
      engine::vector::Tessellator::TessellateShape(shape, node.transform, options, stageBatch->geometry);
    }
    ++shapNameCount;
  }
  if (node.children.empty()) return;
  if (!shuffledChildren && !freestyle) {
    shuffledChildren = true;
    if (playerArtworkData && !playerArtworkData->randomizedOrderList.empty())
      ApplyArrangement(node, playerArtworkData->randomizedOrderList);
  }
  for (auto& child : node.children)
    if (child) CreateShape(*child, parent);
}

// A special artwork: filled shapes turn clear so the embedded picture shows through;
// the others stay white.
void GalleryPreviews::CreateShapeForSpecial(SceneNode& node, engine::GameObject* parent) {
  if (!stageBatch) stageBatch = std::make_shared<StageBatch>();
  const auto options = SVGUtils::GetLowTesselationOptions();
  for (Shape& shape : node.shapes) {
    if (SVGUtils::IsMarker(shape)) continue;
    bool colored = stageBatch->ColoredAt(shapNameCount) >= 0;
    if (shape.fill.kind == FillKind::Solid || shape.fill.IsGradient()) {
      shape.fill = engine::vector::Fill::Solid(colored ? engine::Color(0, 0, 0, 0) : engine::Color::White());
      engine::vector::Tessellator::TessellateShape(shape, node.transform, options, stageBatch->geometry);
    }
    ++shapNameCount;
  }
  if (node.children.empty()) return;
  if (!shuffledChildren) {
    shuffledChildren = true;
    if (playerArtworkData && !playerArtworkData->randomizedOrderList.empty())
      ApplyArrangement(node, playerArtworkData->randomizedOrderList);
  }
  for (auto& child : node.children)
    if (child) CreateShapeForSpecial(*child, parent);
}

void GalleryPreviews::CreateSpecialImage(const std::string& filepath, engine::GameObject* parent) {
  std::optional<std::vector<uint8_t>> bytes = SVGUtils::DecodeBase64(SVGUtils::GetSpecialImageAsBase64String(filepath));
  if (!bytes || bytes->empty()) {
    engine::Log::Warning("[Gallery] The special artwork " + filepath + " has no readable embedded picture");
    return;
  }
  auto texture = engine::Texture2D::Create(512, 512, engine::TextureFormat::RGBA32);
  // Drawn into a textureSize preview: twice that is all it can show, whatever it holds.
  if (texture->LoadImage(*bytes, 2 * textureSize, 2 * textureSize) != engine::ImageError::None) return;
  // The picture covers the 512-unit drawing (5.12 world units) whatever its pixel size.
  float width = static_cast<float>(texture->Width()), height = static_cast<float>(texture->Height());
  auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, width, height), {0.5f, 0.5f}, width / 5.12f);
  if (!sprite) return;
  engine::GameObject* object = engine::GameObject::Create("SpecialImage", parent);
  object->SetLocalPosition({2.56f, 2.56f, -1.0f});
  object->SetLocalEulerAngles({0, 180, 180});
  object->AddComponent<engine::SpriteRenderer>()->SetSprite(std::move(sprite));
}

PreviewCamera& GalleryPreviews::GetPreviewCamera() {
  if (!previewCamera || !previewCamera->Alive()) previewCamera = std::make_shared<PreviewCamera>(owner.Object(), textureSize);
  return *previewCamera;
}

namespace {
// Clears the capture flag however the capture task ends (also when it is stopped).
// A stopped capture (its owner disabled) also turns the preview camera off, so it does
// not go on drawing every frame.
struct CaptureGuard {
  bool* running;
  std::shared_ptr<PreviewCamera> camera;
  bool armed = true;
  ~CaptureGuard() {
    if (!armed) return;
    *running = false;
    if (camera) camera->SetActive(false);
  }
};
}  // namespace

engine::Task GalleryPreviews::SaveTextureFromCameraRender(std::string _fileName, bool reCreate) {
  CaptureGuard guard{&captureRunning};
  engine::Ref<engine::GameObject> stage = imageParent;
  if (!reCreate && !InOrder(_fileName)) {
    DestroyStage(imageParent);
    guard.armed = false;
    captureRunning = false;
    StartNextBuild();
    co_return;
  }
  PreviewCamera& camera = GetPreviewCamera();
  guard.camera = previewCamera;
  camera.SetActive(true);
  co_await engine::EndOfFrame();  // the camera has drawn the stage into its texture
  // ClearOrder may have taken the stage away meanwhile (its destroy is deferred, so the
  // object can still exist, hidden): then nothing is read.
  engine::GameObject* drawn = stage.Get();
  bool cleared = !drawn || drawn->IsDestroyPending() || imageParent.Get() != drawn;
  std::shared_ptr<engine::Texture2D> texture = cleared ? nullptr : camera.ReadBack(textureSize);
  camera.SetActive(false);
  if (!cleared) DestroyStage(imageParent);
  co_await engine::EndOfFrame();  // the file is written in the next frame

  if (!texture) {
    // The stage went with a cleared order, or nothing could be read.
    if (!cleared) DropHead(_fileName, "the picture could not be read back");
  } else {
    texture->SetName(CacheName(_fileName));
    std::string path = PreviewPath(_fileName);
    std::vector<uint8_t> png = texture->EncodeToPNG();
    if (path.empty() ||
        engine::AtomicFile::Write(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())) !=
            engine::FileError::None)
      engine::Log::Warning("[Gallery] Cannot write the preview file of " + _fileName);
    OnCreateSprite(_fileName, texture);
  }
  guard.armed = false;
  captureRunning = false;
  StartNextBuild();
}

void GalleryPreviews::StartNextBuild() {
  while (!captureRunning && !pendingBuilds.empty()) {
    PendingBuild next = std::move(pendingBuilds.front());
    pendingBuilds.pop_front();
    CreateImage(next.wallpaper, next.svgString, next.reCreate);
  }
}
