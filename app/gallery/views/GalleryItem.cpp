/*
 * Fits a row's cells to the device by applying the first stored layout of its kind; with no match
 * the row keeps its template's layout.
 */
#include "app/gallery/views/GalleryItem.h"

#include "app/gallery/views/RecentThumbnail.h"
#include "app/common/PlatformDetect.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

void GalleryItem::Awake() {
  DeviceType kind = PlatformDetect::DeviceType;
  for (const ThumbnailConfig& config : platformConfigs) {
    if (config.platform != kind) continue;
    Resize(config);
    return;
  }
}

void GalleryItem::Resize(const ThumbnailConfig& config) {
  for (size_t i = 0; i < mItemList.size(); ++i) {
    RecentThumbnail* cell = mItemList[i].Get();
    if (!cell) continue;
    auto* rect = engine::ui::RectTransform::Of(cell->Object());
    rect->SetSizeDelta(config.size);
    // A cell beyond the given positions is resized but stays where it was.
    if (i < config.positions.size()) rect->SetAnchoredPosition(config.positions[i]);
  }
  auto* row = engine::ui::RectTransform::Of(Object());
  // Axis 1 is the vertical one, so the width set by the anchors is untouched.
  row->SetSizeWithCurrentAnchors(1, config.heightRow);
}

// Also null when the cell at a valid index no longer exists.
RecentThumbnail* GalleryItem::GetThumbnail(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mItemList.size()) return nullptr;
  return mItemList[static_cast<size_t>(index)].Get();
}
