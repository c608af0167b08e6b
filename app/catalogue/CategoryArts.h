#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/catalogue/records/HDWallpaper.h"

// The artworks of a catalogue by category id, in the order the categories were first
// fetched. Kept by the gallery manager for each catalogue and read by the previews.
class CategoryArts {
 public:
  HDWallpaperList* Find(const std::string& id);
  const HDWallpaperList* Find(const std::string& id) const;
  bool Contains(const std::string& id) const { return Find(id) != nullptr; }
  // Adds id at the end, or replaces its list where it stands.
  void Set(const std::string& id, HDWallpaperList list);
  void Clear() { entries.clear(); }
  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }

  // The first record whose id is id, searching the lists in order; null when none.
  HDWallpaperPtr FindById(const std::string& id) const;
  // The first record whose file name is filename, searching the lists in order.
  HDWallpaperPtr FindByFilename(const std::string& filename) const;

 private:
  std::vector<std::pair<std::string, HDWallpaperList>> entries;
};
