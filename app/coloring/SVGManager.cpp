// SVGManager: lifecycle and loading (the artwork file, its scene, shapes, layers and
// the stored arrangement). Filling and freestyle are in SVGManagerFilling.cpp and
// SVGManagerFreestyle.cpp.
#include "app/coloring/SVGManager.h"

#include <algorithm>

#include "app/artwork/SVGUtils.h"
#include "app/catalogue/HttpRequestService.h"
#include "app/catalogue/ServerApi.h"
#include "app/coloring/SVGShape.h"
#include "app/common/Translate.h"
#include "app/gallery/GalleryManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/PlayerData.h"
#include "app/persistence/Utils.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/core/screen.h"
#include "engine/core/settings.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"
#include "engine/vector/svg_parser.h"

using engine::vector::FillKind;
using engine::vector::SceneNode;
using engine::vector::Shape;

namespace {
// What the player reads under "This picture could not be opened".
constexpr const char* kUnreadableFile = TrNoop("Its file is damaged or is not a picture.");
constexpr const char* kDownloadFailed = TrNoop("It could not be downloaded.");
constexpr const char* kProgressUnreadable = TrNoop("Your progress on this picture could not be read; it starts afresh.");
}  // namespace

// ---- lifecycle ----

void SVGManager::Awake() {
  Instance();  // registers this one as the scene's manager
}

void SVGManager::OnEnable() {
  currentColor = -1;
  ++loadGeneration;
  // Shapes report; the manager decides and keeps the tables.
  pressListener = SVGShape::OnPressed.Add([this](SVGShape& shape, bool& filled) { filled = DecidePress(shape); });
  filledListener = SVGShape::OnFilled.Add([this](SVGShape& shape) { ShapeFilled(shape); });
  StartSVGLoad();
}

void SVGManager::OnDisable() {
  if (engine::GameObject* effect = particles.Get()) effect->SetActive(false);
  progressRecord = PlayerArtworkData{};
  paintHistory = PlayerArtworkData{};
  session.Clear();
  freestyleColor = engine::Color(0, 0, 0, 0);
  chosenSwatch.Reset();
  paintHistoryPosition = 0;
  if (engine::GameObject* container = shapesRoot.Get()) engine::GameObject::Destroy(container);
  shapesRoot.Reset();
  pressListener.Reset();
  filledListener.Reset();
  shuffledChildren = false;
  storedVariantsUsable = false;
  arrangement.clear();
  variants.clear();
  CancelInvoke("LoadDataFromUrl");
  if (engine::SpriteRenderer* sprite = specialImageSprite.Get()) sprite->Object()->SetActive(false);
  svgscene.reset();
  solidShapesBuilt = 0;
  abandoned = false;
  textDownloaded = false;
  completionShown = false;
  completedNow = false;
  downloadAttempts = 0;
  failureReason.clear();
  view = PictureView{};
  phase = LoadPhase::Idle;
}

bool SVGManager::IsFreestyle() const { return GalleryManager::Instance()->CurrentState() == eState::Freestyle; }

// ---- loading ----

void SVGManager::StartSVGLoad() {
  const HDWallpaperPtr& current = GalleryManager::Instance()->CurrentSVG();
  if (!current) {
    FailToOpen(TrNoop("No picture was chosen."), "the gallery has no current artwork");
    return;
  }
  svgFileName = current->filename();
  // A refused name ("." or "..") names no artwork: nothing opens, nothing is saved
  // under a name derived from it. CheckFileName logs the one line.
  if (!HdWallpaperExtension::CheckFileName(svgFileName)) {
    FailToOpen(TrNoop("Its name cannot be used."), {}, true);
    return;
  }
  std::optional<std::string> text = SVG::Utils::GetSvgData(svgFileName);
  special = svgFileName.find("_special") != std::string::npos;
  if (text) {
    StartTask(CreateScene(std::move(*text)), "CreateScene");
  } else {
    LoadDataFromUrl();
  }
  engine::GameObject* container = engine::GameObject::Create("shapesContainer", Object());
  container->SetLocalPosition({-kContainerOffset, kContainerOffset, 0});
  container->SetLocalScale({1, -1, 1});
  shapesRoot = container->GetRef();
}

void SVGManager::LoadDataFromUrl() {
  phase = LoadPhase::WaitingForText;
  ++downloadAttempts;
  HDWallpaperPtr wallpaper = GalleryManager::Instance()->CurrentSVG();
  engine::Ref<SVGManager> self = GetRef<SVGManager>();
  uint64_t generation = loadGeneration;
  // A few attempts with growing waits (3, 6, 12 s), then the opening gives up; the
  // attempts are quiet and the outcome is logged once.
  auto retry = [self, generation](const std::string& reason) {
    SVGManager* manager = self.Get();
    if (!manager || manager->loadGeneration != generation || !manager->IsActiveAndEnabled()) return;
    if (manager->downloadAttempts >= kDownloadAttempts) {
      manager->FailToOpen(kDownloadFailed, "the download failed " + std::to_string(manager->downloadAttempts) +
                                               " times, last: " + reason);
      return;
    }
    float wait = kFirstRetrySeconds * static_cast<float>(1 << (manager->downloadAttempts - 1));
    manager->Invoke("LoadDataFromUrl", wait, [self] {
      if (SVGManager* m = self.Get()) m->LoadDataFromUrl();
    });
  };
  ServerApi* api = GalleryManager::Instance()->serverApi.Get();
  HttpRequestService* service = api ? api->httpRequestService.Get() : nullptr;
  if (!wallpaper || !service) {
    retry("no request service");
    return;
  }
  service->AsyncRequestQuietly(
      wallpaper->wallpaper_image,
      [self, generation, wallpaper](const std::string& body) {
        SVGManager* manager = self.Get();
        if (!manager || manager->loadGeneration != generation || !manager->IsActiveAndEnabled()) return;
        // A copy that cannot be stored is logged by the writer and downloaded again at the
        // next opening; this opening goes on from the answer.
        static_cast<void>(SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath(*wallpaper, false), body));
        manager->textDownloaded = true;
        manager->StartTask(manager->CreateScene(body), "CreateScene");
      },
      retry, 0, HdWallpaperExtension::LocalPath(*wallpaper, false));
}

bool SVGManager::CanDownload() const {
  const HDWallpaperPtr& current = GalleryManager::Instance()->CurrentSVG();
  if (!current || current->wallpaper_image.empty()) return false;
  return current->wallpaper_image.rfind("file:", 0) != 0;  // a local file has no other copy
}

bool SVGManager::MendStoredCopy(const std::string& detail) {
  if (textDownloaded || !CanDownload()) return false;
  std::string kept = SVG::Utils::KeepAside(svgFileName, ".bad");
  engine::Log::Warning("[SVGManager] The stored copy of " + svgFileName + " cannot be read (" + detail + ")" +
                       (kept.empty() ? std::string() : "; kept as " + kept) + "; downloading it again");
  if (kept.empty()) SVG::Utils::DeleteSave(svgFileName);  // not kept: still never read again
  LoadDataFromUrl();
  return true;
}

void SVGManager::FailToOpen(const std::string& why, const std::string& detail, bool alreadyLogged) {
  CancelInvoke("LoadDataFromUrl");
  if (!alreadyLogged)
    engine::Log::Error("[SVGManager] Cannot open " + (svgFileName.empty() ? std::string("the artwork") : svgFileName) +
                       ": " + detail);
  failureReason = why;
  phase = LoadPhase::Failed;
  OnOpenFailed.Raise(failureReason);
}

engine::Task SVGManager::CreateScene(std::string svgData) {
  phase = LoadPhase::Building;
  co_await engine::EndOfFrame();

  engine::vector::ParseResult parsed = engine::vector::SvgParser::ParseQuietly(svgData);
  std::optional<engine::Rect> box = parsed.scene ? SVG::Utils::GetViewBox(svgData) : std::nullopt;
  SceneNode* root = parsed.scene ? parsed.scene->scene.root.get() : nullptr;
  size_t colorLayer = special && !IsFreestyle() ? 1 : 0;
  std::string damage = !parsed.scene ? "not a readable SVG: " + parsed.error
                       : !box        ? std::string("no readable view box")
                       : !root || colorLayer >= root->children.size() || !root->children[colorLayer]
                           ? "no colour layer (root child " + std::to_string(colorLayer) + ")"
                           : std::string();
  if (!damage.empty()) {
    // A damaged stored copy is downloaded again; otherwise the opening ends here.
    if (!MendStoredCopy(damage)) FailToOpen(kUnreadableFile, damage);
    co_return;
  }
  session.viewBox = *box;
  // The text is parsed; its memory goes back before the shapes are built.
  std::string().swap(svgData);
  // The camera takes its zoom range from the view box and says how the picture is seen;
  // the line art below is cut for that view's closest zoom.
  view = PictureView{};
  OnViewBoxRead.Raise(viewBox, view);
  svgscene = std::move(*parsed.scene);

  if (colorLayer == 1) {
    CreateSpecialImageLayer(HdWallpaperExtension::LocalPath(svgFileName, false));
    CreateLinesLayer(2);
  } else {
    CreateLinesLayer(1);
  }
  co_await engine::Seconds(0.05f);

  LoadColorsFromSave();
  root = svgscene->scene.root.get();
  CreateShapes(*root->children[colorLayer]);
  if (abandoned) co_return;
  co_await engine::Seconds(0.05f);

  // Every shape keeps the scene it needs; the parsed artwork is not read again, and
  // freeing it here keeps it out of the peak (the labels come next) and the teardown.
  svgscene.reset();
  phase = LoadPhase::Ready;
  StoreRandomizedPaletteData();
  // In this order: the camera frames the picture (bounds, home) before the palette and
  // the labels are built on it; the stored progress is shown on that palette; only
  // then does the loading cover go.
  OnBeforeShapesLoaded.Raise();
  OnShapesLoaded.Raise();
  CheckAllColorsComplete();
  OnOpened.Raise();
}

void SVGManager::LoadColorsFromSave() {
  bool freestyle = IsFreestyle();
  std::string file = HdWallpaperExtension::PlayerName(svgFileName, freestyle);
  SVG::LoadResult loaded = SVG::Utils::DeserializeAndLoad(file, false);
  if (loaded.Ok()) {
    progressRecord = std::move(loaded.data);
  } else {
    // A damaged record names no fills anyone can trust: it is set aside (as a changed
    // artwork's is) and the artwork opens afresh rather than not at all.
    std::string kept = SVG::Utils::KeepAside(file, ".bad");
    engine::Log::Warning("[SVGManager] The progress file " + file + " cannot be read (" +
                         SVG::LoadErrorName(loaded.error) + (loaded.detail.empty() ? "" : ": " + loaded.detail) +
                         "); starting " + svgFileName + " afresh" +
                         (kept.empty() ? std::string() : ", the damaged file kept as " + kept));
    progressRecord = PlayerArtworkData{};
    OnNotice.Raise(kProgressUnreadable);
  }
  if (!freestyle) {
    arrangement = progressRecord.randomizedOrderList;
    variants = progressRecord.randomizardColorList;
  }
  paintHistory = PlayerArtworkData{};
}

void SVGManager::CreateShapes(SceneNode& node) {
  if (abandoned) return;
  if (!node.shapes.empty()) {
    const std::vector<int>& colored = progressRecord.coloredShapes;
    bool filled = std::find(colored.begin(), colored.end(), session.shapeNameCount) != colored.end();
    for (Shape& shape : node.shapes) {
      if (IsFreestyle()) {
        BuildFreestyleShape(shape, node.transform, filled);
        continue;
      }
      if (SVGUtils::IsMarker(shape)) {
        if (scObjects.empty()) {
          Abandon();
          return;
        }
        int labelled = session.shapeNameCount - 1;
        int b = session.shapeNameCount == 0 || session.shapeNameCount > static_cast<int>(scObjects.size())
                    ? 0
                    : scObjects[static_cast<size_t>(labelled)].colorID;
        SVGNumber number;
        number.InitalizeCoords(shape, b, labelled);
        session.numbers.push_back(std::move(number));
        continue;
      }
      BuildNumberedShape(shape, node.transform, filled, shape.fill.IsGradient());
    }
  }
  if (!node.children.empty()) {
    if (!shuffledChildren && !IsFreestyle()) ArrangeChildren(node);
    for (auto& child : node.children) {
      if (abandoned) return;
      if (child) CreateShapes(*child);
    }
  }
}

// A stored arrangement is used only when it is a rearrangement of exactly these
// children. One that does not fit means the artwork changed on the server, so the
// stored fills name other shapes: the progress file is kept beside as NAME.old and the
// artwork starts afresh, arranged as on a first opening. Fills without any stored
// arrangement were made in document order, which is kept (and stored from now on), and
// their stored colour variants are used again.
void SVGManager::ArrangeChildren(SceneNode& node) {
  shuffledChildren = true;
  size_t count = node.children.size();
  if (!arrangement.empty()) {
    std::vector<bool> seen(count, false);
    bool fits = arrangement.size() == count;
    for (int index : arrangement) {
      if (!fits) break;
      fits = index >= 0 && static_cast<size_t>(index) < count && !seen[static_cast<size_t>(index)];
      if (fits) seen[static_cast<size_t>(index)] = true;
    }
    if (fits) {
      // ReapplyShuffle's rule (element j = child listReference[j]), moving the owners.
      std::vector<std::unique_ptr<SceneNode>> arranged;
      for (int index : arrangement) arranged.push_back(std::move(node.children[static_cast<size_t>(index)]));
      node.children = std::move(arranged);
      storedVariantsUsable = true;
      return;
    }
    std::string file = HdWallpaperExtension::PlayerName(svgFileName, false);
    std::string kept = SVG::Utils::KeepAside(file);
    engine::Log::Warning("[SVGManager] The stored progress of " + svgFileName + " does not fit its " +
                         std::to_string(count) + " colour groups (the artwork changed); starting it afresh" +
                         (kept.empty() ? std::string(" (the old file could not be kept)") : ", the old file kept as " + kept));
    progressRecord = PlayerArtworkData{};
    arrangement.clear();
    variants.clear();
  }
  if (progressRecord.coloredShapes.empty()) {
    arrangement = SVG::Utils::Shuffle(node.children);
    return;
  }
  arrangement.resize(count);
  for (size_t i = 0; i < count; ++i) arrangement[i] = static_cast<int>(i);
  storedVariantsUsable = !variants.empty();
}

ShapeMaterials SVGManager::Materials() const { return {svgMat, svgGradientMat, svgShadeCheckered}; }

void SVGManager::BuildNumberedShape(Shape& shape, const engine::Matrix2D& transform, bool filled, bool gradient) {
  int id = session.shapeNameCount;
  engine::GameObject* object = engine::GameObject::Create("shape", shapesRoot.Get());
  auto* svgShape = object->AddComponent<SVGShape>();
  svgShape->hiddenWhenFilled = special;
  ShapeColorObject record;
  record.shapeID = id;
  record.highlighted = false;
  // A shape without a solid fill has no colour to vary: it keeps its fill, takes no
  // variant and is not counted among the solid shapes.
  if (!gradient && shape.fill.kind == FillKind::Solid) {
    // A stored list that ends early (a changed artwork) gets new variants from there on,
    // appended in order, rather than the skip colour that would hide the shape.
    bool stored = storedVariantsUsable && static_cast<size_t>(solidShapesBuilt) < variants.size();
    engine::Color color = stored ? ReapplyColorVariant(solidShapesBuilt) : GetColorVariant(shape);
    ++solidShapesBuilt;
    shape.fill = engine::vector::Fill::Solid(color);
  }
  session.shapes.push_back(svgShape->GetRef<SVGShape>());
  if (gradient)
    svgShape->CreateNewGradientScene(shape, transform, id, filled, shapesRoot.Get(), Materials(), session);
  else
    svgShape->CreateNewScene(shape, transform, id, filled, shapesRoot.Get(), Materials(), session);
  record.done = filled;
  record.colorID = svgShape->baseColorID;
  if (auto* filter = object->GetComponent<engine::MeshFilter>(); filter && filter->SharedMesh())
    record.width = filter->SharedMesh()->GetBounds().extents.x * 2.0f;
  engine::Bounds rendered;
  if (auto* renderer = svgShape->myMeshRenderer.Get(); renderer && renderer->WorldBounds(rendered))
    record.center = rendered.center;
  scObjects.push_back(record);
  if (special && filled) object->SetActive(false);
  ++session.shapeNameCount;
}

void SVGManager::BuildFreestyleShape(Shape& shape, const engine::Matrix2D& transform, bool filled) {
  int id = session.shapeNameCount;
  if (shape.fill.kind != FillKind::Solid || SVGUtils::IsSkipColor(shape.fill.color)) return;
  const std::vector<int>& colored = progressRecord.coloredShapes;
  auto it = std::find(colored.begin(), colored.end(), id);
  if (it != colored.end()) {
    std::optional<std::string> hex = progressRecord.GetFreeColored(static_cast<int>(it - colored.begin()));
    std::optional<engine::Color> painted = hex ? SVGUtils::HexToColor(*hex) : std::nullopt;
    if (painted) shape.fill = engine::vector::Fill::Solid(*painted);
    else engine::Log::Warning("[SVGManager] Shape " + std::to_string(id) + " has no readable painted colour");
  }
  engine::GameObject* object = engine::GameObject::Create("shape", shapesRoot.Get());
  auto* svgShape = object->AddComponent<SVGShape>();
  // A painted colour found for this very shape counts as restored even when the node's
  // first shape was not painted, so the colour is not lost to white.
  svgShape->CreateFreestyleScene(shape, transform, id, filled || it != colored.end(),
                                 shapesRoot.Get(), Materials());
  session.shapes.push_back(svgShape->GetRef<SVGShape>());
  ++session.shapeNameCount;
}

engine::Color SVGManager::GetColorVariant(const Shape& baseShape) {
  engine::Color base = baseShape.fill.color;
  int draw = engine::Random::Range(0, 3);
  float factor = draw == 0 ? 0.995f : draw == 1 ? 1.0f : 1.005f;
  engine::Color variant(base.r * factor, base.g * factor, base.b * factor, 1.0f);
  variants.push_back(variant);
  return variant;
}

engine::Color SVGManager::ReapplyColorVariant(int i) {
  if (i >= 0 && static_cast<size_t>(i) < variants.size()) return variants[static_cast<size_t>(i)];
  return engine::Color::Magenta();
}

void SVGManager::StoreRandomizedPaletteData() {
  progressRecord.randomizedOrderList = arrangement;
  progressRecord.randomizardColorList = variants;
}

engine::vector::TessellationOptions SVGManager::LineArtOptions() const {
  // Screen pixels the line art may stray from its curves at the closest zoom; 0 keeps
  // the fixed high options.
  float pixels = static_cast<float>(engine::Settings::GetFloat("coloring.lineTolerance", 0.5));
  float side = static_cast<float>(std::max(engine::Screen::Width(), engine::Screen::Height()));
  return SVGUtils::GetZoomTesselationOptions(view.closestZoom, side, pixels);
}

void SVGManager::CreateLinesLayer(int lineartIndex) {
  SceneNode* root = svgscene && svgscene->scene.root ? svgscene->scene.root.get() : nullptr;
  if (!root || lineartIndex < 0 || static_cast<size_t>(lineartIndex) >= root->children.size() ||
      !root->children[static_cast<size_t>(lineartIndex)]) {
    engine::Log::Warning("[SVGManager] " + svgFileName + " has no line-art layer (root child " +
                         std::to_string(lineartIndex) + ")");
    return;
  }
  SceneNode& layer = *root->children[static_cast<size_t>(lineartIndex)];
  std::vector<Shape*> lines;
  SVGUtils::GetLines(layer, lines, 0.8f);
  // A few merged meshes, not one object per line: nothing touches a line on its own.
  SVGUtils::CreateMergedLines(layer, lines, shapesRoot.Get(), LineArtOptions(), {0, 0, -0.05f});
}

void SVGManager::CreateSpecialImageLayer(const std::string& filepath) {
  engine::SpriteRenderer* target = specialImageSprite.Get();
  if (!target) {
    engine::Log::Warning("[SVGManager] No sprite renderer for the embedded picture of " + svgFileName);
    return;
  }
  std::optional<std::vector<uint8_t>> bytes = SVGUtils::DecodeBase64(SVGUtils::GetSpecialImageAsBase64String(filepath));
  if (!bytes || bytes->empty()) {
    engine::Log::Error("[SVGManager] The embedded picture of " + svgFileName + " is not Base64 text");
    return;
  }
  auto texture = engine::Texture2D::Create(512, 512);
  texture->SetName(svgFileName);
  // Shown over 5.12 world units at most a screen wide: a larger picture is scaled down
  // before it is kept (an 8192 x 8192 one would hold 256 MB per copy).
  if (texture->LoadImage(*bytes, kSpecialPictureMaxSide, kSpecialPictureMaxSide) != engine::ImageError::None)
    return;  // logged by the codec
  // The picture covers 5.12 x 5.12 world units whatever its pixel size.
  float pixelsPerWorldUnit = static_cast<float>(texture->Width()) / 5.12f;
  auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, static_cast<float>(texture->Width()),
                                                             static_cast<float>(texture->Height())),
                                       {0.5f, 0.5f}, pixelsPerWorldUnit);
  target->SetSprite(sprite);
  target->Object()->SetActive(true);
}

void SVGManager::Abandon() {
  engine::Log::Error("[SVGManager] " + svgFileName +
                     " starts with a number marker before any shape; abandoning it and deleting its progress");
  abandoned = true;
  phase = LoadPhase::Failed;
  GalleryManager::Instance()->Reset(svgFileName);
  OnBack();
  OnAbandoned.Raise();
}
