#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/records/HDWallpaper.h"
#include "engine/core/weak_ref.h"
#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/vector/scene.h"
#include "engine/vector/tessellation_options.h"

namespace engine {
class GameObject;
}
class MergedShapes;
class PlayerArtworkData;

// The replay of a picture's colouring on an off-screen stage, step by step: the line art
// first (a special picture's photograph under white shapes), then each shape of the saved
// progress in its order (numbered shapes at their arranged position, freestyle shapes in
// their painted colours, a special picture's shapes cleared to the photograph). The
// actions screen plays it in its card; the time-lapse records it. The stage's meshes are
// on the off-screen layer; a camera framed on ViewBox() at the stage's position sees it.
class ReplayStage {
 public:
  ReplayStage();
  ~ReplayStage();
  ReplayStage(const ReplayStage&) = delete;
  ReplayStage& operator=(const ReplayStage&) = delete;

  // Builds the stage of the stored artwork at position with its line art; false (and no
  // stage) when its SVG file does not parse (logged with caller).
  bool Build(const std::string& filename, bool freestyle, engine::Vector3 position, const char* caller);
  // Reads the artwork's progress in the current mode; false when there is none (the
  // replay then shows only the line art).
  bool LoadProgress(const HDWallpaperPtr& wallpaper);
  // The steps of the progress read.
  size_t StepCount() const;
  // Puts step i on the stage (shown at the next Rebuild); the shape's position, or -1
  // when the step names a shape the artwork does not have (logged) or paints nothing.
  int ApplyStep(size_t i);
  // Rebuilds the fills from the steps applied.
  void Rebuild();
  // Destroys the stage's objects.
  void Destroy();

  engine::GameObject* Stage() const { return stage.Get(); }
  const engine::Ref<engine::GameObject>& StageRef() const { return stage; }
  const engine::Rect& ViewBox() const;

 private:
  std::optional<engine::vector::SceneInfo> sceneInfo;
  std::string filename;
  bool freestyle = false;
  bool special = false;
  engine::Matrix2D rootTransform = engine::Matrix2D::Identity();
  engine::vector::TessellationOptions options;
  engine::Ref<engine::GameObject> stage;
  std::unique_ptr<MergedShapes> lineArt;
  std::unique_ptr<MergedShapes> fills;
  std::vector<engine::vector::Shape*> shapes;
  std::vector<size_t> whitePiece;
  std::shared_ptr<PlayerArtworkData> data;
};
