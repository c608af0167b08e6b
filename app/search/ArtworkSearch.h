#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalogue/records/HDWallpaper.h"
#include "app/common/GalleryMode.h"

// An index of artworks for search as the player types: each entry keeps its texts
// folded once (SearchText), so a query is a scan of short strings, well inside a frame
// for the largest catalogue. An artwork is kept once per mode, keyed by its file name.
class ArtworkSearch {
 public:
  struct Entry {
    HDWallpaperPtr art;
    eState mode = eState::Basic;
    std::string name;    // shown and ordered by
    std::string folded;  // name, description, category and tags, folded
    std::string order;   // the name's collation key, then the mode
  };

  void Clear();
  // Adds an artwork with the texts it is found by; false when it is already there.
  bool Add(const HDWallpaperPtr& art, eState mode, std::string_view categoryName, std::string_view tags = {});
  // The entries matching every word of query, ordered by name (collator order), at most
  // limit; none for a query without words.
  std::vector<const Entry*> Find(std::string_view query, size_t limit = 500) const;
  size_t Count() const { return entries.size(); }

 private:
  void SortIfNeeded() const;

  // Kept in name order once a Find has run after an Add.
  mutable std::vector<Entry> entries;
  mutable bool sorted = true;
  std::vector<std::string> keys;  // mode + file name of each entry, sorted, for Add's check
};
