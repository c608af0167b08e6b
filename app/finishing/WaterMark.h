// WaterMark: the share picture builder (compose, render and hand out the 756 x 756
// picture to the share sheet or the photo gallery); it draws no watermark.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/weak_ref.h"
#include "engine/vector/scene.h"

namespace engine {
class GallerySaveJob;
class RenderTexture;
}  // namespace engine
class PreviewCamera;

// Composes the picture that leaves the game, 756 x 756: the artwork rebuilt from its SVG
// file on an off-screen share stage (line art over its fills as the file defines them;
// a special artwork's line art over its photograph; a freestyle artwork's line art over
// the colours the player painted, from its progress file), rendered, read back and
// encoded as PNG. The PNG then goes to the share sheet (written to "share.png" in the
// data folder first) or into the photo gallery under a time-stamped name.
class WaterMark : public engine::Component {
 public:
  static constexpr int kSize = 756;

  // The share stage (the first child, made when missing); active only while a capture
  // reads it.
  engine::Ref<engine::GameObject> content;
  // An overlay on the stage, hidden for every composed picture.
  engine::Ref<engine::GameObject> Mask;
  // The container of the picture on the stage.
  engine::Ref<engine::GameObject> artWorkContainer;

  // Composes the artwork of the parsed SVG file and shares it, or with saveToLocal saves
  // it to the photo gallery. The parsed scene is changed (stroke widths) while it is used.
  void ShareImage(engine::vector::SceneInfo& sceneInfo, const std::string& filename, bool saveToLocal);
  void SaveImageToGallery(engine::vector::SceneInfo& sceneInfo, const std::string& filename);

  // Told the outcome of a save to the photo gallery: the screen manager's report (its
  // log line and toast) unless replaced.
  static std::function<void(bool success, const std::string& path)> OnSaveGalleryUpdated;
  // The save-to-gallery facility's completion: passes the outcome on, if a handler is set.
  static void SaveGalleryCallback(bool success, const std::string& path);

  // "yyyy_MM_dd_hh_mm_ss.png" for that local time, hours on the 12-hour clock (00:05
  // gives "12", 13:05 gives "01").
  static std::string GalleryFileName(const std::tm& localTime);
  // The data folder's "share.png".
  static std::string SharePath();
  // The artwork's stored SVG file parsed, or nothing (with a log line naming caller).
  static std::optional<engine::vector::SceneInfo> ParseStored(const std::string& filename, const char* caller);
  // An active WaterMark of the loaded scenes, or a new one at the root of the scene.
  static WaterMark* FindOrCreate();
  // The stage's render target.
  std::shared_ptr<engine::RenderTexture> RenderTarget();

  // The last request, "share" or "save", and its artwork (inspection).
  std::string lastRequest;
  std::string lastFileName;
  // The PNG of the last capture and the number of captures finished (inspection).
  std::vector<uint8_t> lastPng;
  int capturesDone = 0;
  // Saves to the photo gallery whose outcome has come back.
  int savesDone = 0;

 protected:
  void Awake() override;

 private:
  // Shapes drawn for the last composition (lines and fills; the photograph not counted).
  size_t lastPieceCount = 0;
  void EnsureStage();
  engine::GameObject* NewContainer();
  void ComposeFreestyle(const std::string& filename, bool saveToLocal);
  void StartCapture(engine::GameObject* container, const engine::Rect& viewBox, bool saveToLocal);
  engine::Task SaveScreen(engine::Ref<engine::GameObject> imageParent, bool saveToLocal);

  std::shared_ptr<PreviewCamera> camera;
};
