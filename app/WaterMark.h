#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/vector/scene.h"

// Composes the finished picture for the share sheet and the photo gallery. This form
// records the request and logs it; the composition itself comes with the picture work.
class WaterMark : public engine::Component {
 public:
  void ShareImage(const engine::vector::SceneInfo& sceneInfo, const std::string& filename, bool fromSettings);
  void SaveImageToGallery(const engine::vector::SceneInfo& sceneInfo, const std::string& filename);

  // Told the outcome of a save to the photo gallery; the screen manager installs it.
  static inline std::function<void(bool success, const std::string& path)> OnSaveGalleryUpdated;
  // The save-to-gallery facility's completion: passes the outcome on, if a handler is set.
  static void SaveGalleryCallback(bool success, const std::string& path);

  // The last request, for inspection: "share" or "save", and the artwork.
  std::string lastRequest;
  std::string lastFileName;
};
