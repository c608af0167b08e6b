/*
 * Keeps only the latest share or save request, ignoring the scene, and relays save outcomes
 * through one handler shared by all instances.
 */
#include "app/WaterMark.h"

#include "engine/core/log.h"

void WaterMark::ShareImage(const engine::vector::SceneInfo&, const std::string& filename, bool) {
  lastRequest = "share";
  lastFileName = filename;
  engine::Log::Info("[WaterMark] Share requested for " + filename);
}

void WaterMark::SaveImageToGallery(const engine::vector::SceneInfo&, const std::string& filename) {
  lastRequest = "save";
  lastFileName = filename;
  engine::Log::Info("[WaterMark] Save to the photo gallery requested for " + filename);
}

void WaterMark::SaveGalleryCallback(bool success, const std::string& path) {
  // Calling an empty std::function throws, so without a handler the outcome is dropped.
  if (OnSaveGalleryUpdated) OnSaveGalleryUpdated(success, path);
}
