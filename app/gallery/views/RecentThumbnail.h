#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/catalogue/records/HDWallpaper.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Texture2D;
namespace ui {
class RawImage;
}
}  // namespace engine

// A thumbnail cell of an artwork grid: the artwork's preview (a loader until it arrives)
// with its badges (completed, new, the daily date label), opening the artwork on a tap.
// Badges are built from the templates "checkmark", "NewIcon" and "DailyText" when first
// needed.
class RecentThumbnail : public engine::Component {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  engine::Ref<engine::ui::RawImage> image;
  HDWallpaperPtr currentWallpaper;
  engine::Ref<engine::GameObject> loader;
  engine::Ref<engine::GameObject> checkmark;
  engine::Ref<engine::GameObject> newIcon;
  engine::Ref<engine::GameObject> dailyText;
  bool isComplited = false;
  bool _isLoaded = false;

  void SetupSVG(HDWallpaperPtr wallpaper, int index, bool isStory);
  void SetupRecentSVG(HDWallpaperPtr wallpaper, int index);
  void LoadImage();
  void OnLazyLoading(bool destroy);
  void Reaload(const std::string& _fileName);
  void HandleImageLoaded(const std::string& idImage, const std::shared_ptr<engine::Texture2D>& _sprite);
  void OnClick();

  bool IsLoading() const;
  // The badges that show now (for the screen dump and tests).
  bool ShowsCheckmark() const;
  bool ShowsNewIcon() const;
  bool ShowsDailyText() const;
  std::string DailyLabel() const;

  // An artwork released within a day of now counts as new, future dates included; an
  // unreadable date (nullopt) does not.
  static bool IsNew(std::optional<TimePoint> released, TimePoint now);
  // The daily date label: the full month name and the two-digit day in the device
  // culture; 1 January of year 1 for an unreadable date.
  static std::string DailyLabelText(std::optional<TimePoint> released);

 protected:
  void Awake() override { OnLazyLoading(false); }
  void OnDestroy() override;

 private:
  void HideBadges();
  void NameAfterArtwork();
  engine::GameObject* Badge(engine::Ref<engine::GameObject>& slot, const char* templateName);
  // Opens a started work (the cell's artwork has a progress file of the current mode).
  void OpenStartedWork();

  engine::Subscription imageLoadedSubscription;
  engine::Subscription deleteSubscription;
};
