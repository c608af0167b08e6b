/*
 * Keeps the artwork lists in a flat vector searched from the front, so lookups are linear and
 * iteration follows insertion order. Set looks an id up before appending, which keeps each id to
 * one entry.
 */
#include "app/catalogue/CategoryArts.h"

// The pointer reaches into the vector, so a later Set that appends a new id, or a Clear, can leave
// it dangling.
HDWallpaperList* CategoryArts::Find(const std::string& id) {
  for (auto& [key, list] : entries)
    if (key == id) return &list;
  return nullptr;
}

const HDWallpaperList* CategoryArts::Find(const std::string& id) const {
  for (const auto& [key, list] : entries)
    if (key == id) return &list;
  return nullptr;
}

void CategoryArts::Set(const std::string& id, HDWallpaperList list) {
  if (HDWallpaperList* stored = Find(id)) *stored = std::move(list);
  else entries.emplace_back(id, std::move(list));
}

HDWallpaperPtr CategoryArts::FindById(const std::string& id) const {
  for (const auto& [catId, list] : entries)
    for (const HDWallpaperPtr& art : list)
      if (art && art->id == id) return art;
  return nullptr;
}

// An empty file name never matches, as in HdWallpaperExtension::FindItem.
HDWallpaperPtr CategoryArts::FindByFilename(const std::string& filename) const {
  if (filename.empty()) return nullptr;
  for (const auto& [catId, list] : entries)
    for (const HDWallpaperPtr& art : list)
      if (art && art->filename() == filename) return art;
  return nullptr;
}
