#pragma once

#include <vector>

#include "app/gallery/views/ThumbnailConfig.h"
#include "engine/core/component.h"

class RecentThumbnail;

// A row of an artwork grid: its cells left to right, laid out for the device kind when
// the row is created.
class GalleryItem : public engine::Component {
 public:
  std::vector<engine::Ref<RecentThumbnail>> mItemList;
  std::vector<ThumbnailConfig> platformConfigs;

  // Sizes every cell, places cell i at positions[i] (when given) and sets the row height.
  void Resize(const ThumbnailConfig& config);
  // The cell at index; null when index is outside the row.
  RecentThumbnail* GetThumbnail(int index) const;
  int Count() const { return static_cast<int>(mItemList.size()); }

 protected:
  void Awake() override;
};
