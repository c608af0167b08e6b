#include "app/persistence/HdWallpaperExtension.h"

#include <algorithm>
#include <set>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"

namespace {

// Downloaded SVG copies and previews can be fetched or drawn again: the cache folder.
std::string InCacheFolder(const std::string& name) {
  if (!HdWallpaperExtension::CheckFileName(name)) return {};
  return HdWallpaperExtension::CachePath() + "/" + name;
}

}  // namespace

const std::string& HdWallpaperExtension::DataPath() { return engine::Application::DataPath(); }
const std::string& HdWallpaperExtension::CachePath() { return engine::Application::CachePath(); }

bool HdWallpaperExtension::IsSafeFileName(std::string_view fileName) {
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  // The atomic writer's temporary files, removed at start-up, carry this ending.
  if (fileName.ends_with(engine::AtomicFile::kTemporarySuffix)) return false;
  return std::none_of(fileName.begin(), fileName.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
  });
}

bool HdWallpaperExtension::CheckFileName(std::string_view fileName) {
  if (IsSafeFileName(fileName)) return true;
  // One line per refused name and run: the gallery, its previews and the coloring part
  // each ask about the same artwork, and the refusal is news only once.
  // Remembered per data folder, so a new folder (a test's) starts with none.
  static std::set<std::string, std::less<>> refused;
  static std::string refusedIn;
  if (refusedIn != DataPath()) {
    refused.clear();
    refusedIn = DataPath();
  }
  if (refused.find(fileName) != refused.end()) return false;
  if (refused.size() >= kRefusedNamesRemembered) refused.clear();
  refused.emplace(fileName);
  engine::Log::Error("[Storage] Refusing unsafe file name \"" + std::string(fileName) + "\"");
  return false;
}

std::string HdWallpaperExtension::ArtName(const HDWallpaper& wallpaper, bool isPng) {
  return isPng ? wallpaper.filename() + ".png" : wallpaper.filename();
}

std::string HdWallpaperExtension::LocalPath(const HDWallpaper& wallpaper, bool isPng) {
  return LocalPath(wallpaper.filename(), isPng);
}

std::string HdWallpaperExtension::LocalPath(std::string_view fileName, bool isPng) {
  // The artwork's own name is checked, not only the final one ("." + ".png" is harmless
  // as a name but means no artwork).
  if (!CheckFileName(fileName)) return {};
  return InCacheFolder(isPng ? std::string(fileName) + ".png" : std::string(fileName));
}

std::string HdWallpaperExtension::PlayerName(const HDWallpaper& wallpaper, bool isFreestyle) {
  return PlayerName(wallpaper.filename(), isFreestyle);
}

std::string HdWallpaperExtension::PlayerName(std::string_view fileName, bool isFreestyle) {
  return std::string(fileName) + (isFreestyle ? "_freestyle.tpx" : ".tpx");
}

std::string HdWallpaperExtension::FreestyleName(const HDWallpaper& wallpaper, bool isPng) {
  return FreestyleName(wallpaper.filename(), isPng);
}

std::string HdWallpaperExtension::FreestyleName(std::string_view fileName, bool isPng) {
  return std::string(fileName) + (isPng ? "_freestyle.png" : "_freestyle");
}

std::string HdWallpaperExtension::FreestyleLocalPath(const HDWallpaper& wallpaper, bool isPng) {
  return FreestyleLocalPath(wallpaper.filename(), isPng);
}

std::string HdWallpaperExtension::FreestyleLocalPath(std::string_view fileName, bool isPng) {
  if (!CheckFileName(fileName)) return {};
  return InCacheFolder(FreestyleName(fileName, isPng));
}

HDWallpaperPtr HdWallpaperExtension::FindItem(const HDWallpaperList& list, std::string_view fileName) {
  if (fileName.empty()) return nullptr;
  for (const HDWallpaperPtr& item : list) {
    if (item && item->filename() == fileName) return item;
  }
  return nullptr;
}

bool HdWallpaperExtension::RemoveItem(HDWallpaperList& list, std::string_view fileName) {
  if (fileName.empty()) return false;
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const HDWallpaperPtr& item) { return item && item->filename() == fileName; });
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

bool HdWallpaperExtension::RemoveItem(HDWallpaperList& list, const HDWallpaperPtr& item) {
  if (!item) return false;
  return RemoveItem(list, item->filename());
}

bool HdWallpaperExtension::AddItem(HDWallpaperList& list, const HDWallpaperPtr& item) {
  if (!item) return false;
  // An empty filename never matches (FindItem), so such a record is appended, as the
  // lookup rule gives; it can never be found again by name.
  if (FindItem(list, item->filename())) return false;
  list.push_back(item);
  return true;
}
