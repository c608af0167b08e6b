/*
 * Keeps the gallery's current mode and artwork, and wipes the stored progress of an artwork on
 * request. The mode matters beyond display: Reset uses it to choose which picture, save and lists
 * it clears.
 */
#include "app/Managers/GalleryManager.h"

#include <filesystem>

#include "app/Utils/HdWallpaperExtension.h"
#include "app/Utils/Utils.h"
#include "engine/render/material.h"

namespace {
// Deleting a picture that does not exist is not an error; an empty path is an unsafe
// name that HdWallpaperExtension already refused with a log line.
void RemovePicture(const std::string& path) {
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::remove(path, error);
}
}  // namespace

GalleryManager::GalleryManager()
    : svgMat(engine::Material::Create(engine::ShaderKind::Solid, "svgMat")),
      svgGradientMaterial(engine::Material::Create(engine::ShaderKind::Textured, "svgGradientMaterial")) {}

void GalleryManager::SetState(eState state) {
  switch (state) {
    case eState::Basic: SetBasicState(); break;
    case eState::Freestyle: SetFreestyleState(); break;
    case eState::Daily: SetDailyState(); break;
    case eState::Story: SetStoryState(); break;
  }
}

// A null artwork is ignored and the current one stays; a new one starts as unchanged.
void GalleryManager::SetSVGString(HDWallpaperPtr svgString) {
  if (!svgString) return;
  currentSVG = std::move(svgString);
  currentSVGChanged = false;
}

// Works on the mode set at the time of the call. Daily and Story share the Basic branch, so a
// reset in Daily clears the basic finished and unfinished lists and leaves the freestyle picture
// and save alone.
void GalleryManager::Reset(const std::string& filename) {
  if (currentState == eState::Freestyle) {
    RemovePicture(HdWallpaperExtension::FreestyleLocalPath(filename, true));
    SVG::Utils::DeleteSave(HdWallpaperExtension::PlayerName(filename, true));
    HdWallpaperExtension::RemoveItem(dataFreestyleFinished, filename);
  } else {
    RemovePicture(HdWallpaperExtension::LocalPath(filename, true));
    SVG::Utils::DeleteSave(HdWallpaperExtension::PlayerName(filename, false));
    HdWallpaperExtension::RemoveItem(dataBasicFinished, filename);
    HdWallpaperExtension::RemoveItem(dataBasicUnfinished, filename);
  }
  // Raised last, so listeners find the entries already removed.
  if (OnDelete.HasListeners()) OnDelete.Raise(filename);
}
