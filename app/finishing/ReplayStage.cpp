/*
 * Turns a stored artwork and the player's saved progress into meshes under one "imageParent"
 * object. Build comes first: it parses the file, merges the line art and makes an empty fills
 * mesh. LoadProgress then collects the colour shapes, ApplyStep adds or hides one of them, and
 * Rebuild brings the applied steps into the merged mesh. The collected shapes are raw pointers
 * into sceneInfo, so they hold only until the next Build replaces it.
 */
#include "app/finishing/ReplayStage.h"

#include <cstdint>

#include "app/artwork/MergedShapes.h"
#include "app/artwork/SVGUtils.h"
#include "app/finishing/WaterMark.h"
#include "app/gallery/GalleryManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/PlayerArtworkData.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_layers.h"

using engine::vector::SceneNode;
using engine::vector::Shape;

namespace {

// Null when there is no root or the root has too few layers; callers then skip that layer.
SceneNode* Layer(engine::vector::SceneInfo& sceneInfo, size_t index) {
  SceneNode* root = sceneInfo.scene.root.get();
  return root && index < root->children.size() ? root->children[index].get() : nullptr;
}

// ViewBox returns a reference, so the case without a scene needs an object that outlives the call.
const engine::Rect kNoViewBox{};

}  // namespace

ReplayStage::ReplayStage() = default;
// Defined here because the unique_ptr members need the full MergedShapes type. It does not call
// Destroy, so the owner has to remove the stage object itself.
ReplayStage::~ReplayStage() = default;

const engine::Rect& ReplayStage::ViewBox() const { return sceneInfo ? sceneInfo->viewBox : kNoViewBox; }

bool ReplayStage::Build(const std::string& name, bool isFreestyle, engine::Vector3 position, const char* caller) {
  // Clears the shape pointers before the scene they point into is replaced.
  Destroy();
  filename = name;
  freestyle = isFreestyle;
  sceneInfo = WaterMark::ParseStored(filename, caller);
  if (!sceneInfo) return false;
  // In freestyle a special artwork is coloured as an ordinary one (layers 0 and 1).
  special = !freestyle && filename.find("_special") != std::string::npos;
  rootTransform = sceneInfo->scene.root ? sceneInfo->scene.root->transform : engine::Matrix2D::Identity();
  options = SVGUtils::GetNormalTesselationOptions();
  GalleryManager* gallery = GalleryManager::Instance();

  engine::GameObject* made = engine::GameObject::Create("imageParent");
  made->SetPosition(position);
  stage = made->GetRef();
  // The line art and the fills are one mesh each, so a step costs one shape's
  // tessellation and a few draws however many shapes the picture has.
  lineArt = std::make_unique<MergedShapes>(made, "Lines", engine::Vector3{0, 0, 0.5f}, gallery->svgMat);
  // An ordinary artwork has its colours in layer 0 and its lines in layer 1; a special one has
  // colours in layer 1 and lines in layer 2.
  if (SceneNode* lines = Layer(*sceneInfo, special ? 2 : 1)) {
    std::vector<Shape*> lineShapes;
    SVGUtils::GetLines(*lines, lineShapes, 1.4f);
    engine::Matrix2D placing = SVGUtils::LinePlacement(*lines);
    for (Shape* line : lineShapes)
      if (line) lineArt->Add(*line, placing, options);
    lineArt->Rebuild();
  }
  if (special) gallery->CreateSpecialImage(HdWallpaperExtension::LocalPath(filename, false), made);
  fills = std::make_unique<MergedShapes>(made, "Fills", engine::Vector3{0, 0, 0}, gallery->svgMat);
  engine::RenderLayers::SetLayerRecursively(*made, engine::RenderLayers::OffScreen);
  return true;
}

bool ReplayStage::LoadProgress(const HDWallpaperPtr& wallpaper) {
  data = GalleryManager::Instance()->GetPlayerArtworkData(wallpaper);
  // Cleared before the checks, so that a failed load leaves no shapes from an earlier one.
  shapes.clear();
  whitePiece.clear();
  if (!data || !sceneInfo || !fills) return false;
  if (SceneNode* colours = Layer(*sceneInfo, special ? 1 : 0)) SVGUtils::GetShapes(*colours, shapes);
  // A special picture starts with every shape white over its photograph; each step
  // takes the filled one away so the photograph shows there.
  whitePiece.assign(shapes.size(), SIZE_MAX);
  if (special) {
    for (size_t i = 0; i < shapes.size(); ++i) {
      if (shapes[i]->fill.kind != engine::vector::FillKind::Solid) continue;  // gradients stay empty
      engine::vector::Shape white = *shapes[i];
      white.fill = engine::vector::Fill::Solid(engine::Color::White());
      whitePiece[i] = fills->Add(white, rootTransform, options);
    }
    fills->Rebuild();
  }
  return true;
}

size_t ReplayStage::StepCount() const { return data ? data->coloredShapes.size() : 0; }

// Steps index coloredShapes, not shapes. With coloredShapes {4, 2}, step 1 names shape 2:
// freestyle uses 2 as the position, while the numbered modes look the position up with
// GetRandomColored(2).
int ReplayStage::ApplyStep(size_t i) {
  engine::GameObject* made = stage.Get();
  if (!data || !made || i >= data->coloredShapes.size()) return -1;
  int shapeNum = data->coloredShapes[i];
  int position = freestyle ? shapeNum : data->GetRandomColored(shapeNum);
  if (position < 0 || static_cast<size_t>(position) >= shapes.size()) {
    engine::Log::Warning("[ResetScreen] The progress of " + filename + " names shape " + std::to_string(shapeNum) +
                         ", which the artwork does not have");
    return -1;
  }
  Shape& shape = *shapes[static_cast<size_t>(position)];
  if (freestyle) {
    // The colour is looked up by step, not by shape, so a shape painted twice gets each step's own
    // colour in turn.
    std::optional<std::string> hex = data->GetFreeColored(static_cast<int>(i));
    std::optional<engine::Color> color = hex ? SVGUtils::HexToColor(*hex) : std::nullopt;
    if (color && !SVGUtils::IsSkipColor(*color)) {
      shape.fill = engine::vector::Fill::Solid(*color);
      fills->Add(shape, rootTransform, options);
    }
  } else if (special) {
    fills->SetShown(whitePiece[static_cast<size_t>(position)], false);
  } else if (shape.fill.IsGradient()) {
    // A gradient keeps its own texture: it stays a mesh object of its own.
    SVGUtils::CreateSingleGradientShape(made, shape, rootTransform, options, false);
  } else {
    fills->Add(shape, rootTransform, options);
  }
  return position;
}

void ReplayStage::Rebuild() {
  engine::GameObject* made = stage.Get();
  if (!made || !fills) return;
  fills->Rebuild();
  // Set again because steps may have added objects since the last call, such as a gradient's own
  // mesh.
  engine::RenderLayers::SetLayerRecursively(*made, engine::RenderLayers::OffScreen);
}

// sceneInfo is kept, so ViewBox still answers for the last picture built.
void ReplayStage::Destroy() {
  if (engine::GameObject* made = stage.Get()) engine::GameObject::Destroy(made);
  stage.Reset();
  lineArt.reset();
  fills.reset();
  shapes.clear();
  whitePiece.clear();
  data.reset();
}
