/*
 * Shows one artwork in a grid cell and opens it on a click. A setup call stores the artwork,
 * subscribes to the gallery manager's events, puts the cell in its loading state and asks the
 * manager for the picture. The answer comes as an event carrying a file name, and
 * HandleImageLoaded acts on it if the name matches the cell's current artwork, then sets picture
 * and badges. Grids reuse cells, so currentWallpaper may change while a picture is on its way. The
 * loader's visibility doubles as the loading flag that blocks clicks.
 */
#include "app/gallery/views/RecentThumbnail.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/gallery/GalleryManager.h"
#include "app/persistence/PlayerArtworkData.h"
#include "app/finishing/ResetScreen.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "app/catalogue/HttpRequestService.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/screen.h"
#include "engine/device/culture.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

bool Shows(const engine::Ref<engine::GameObject>& badge) {
  const engine::GameObject* o = badge.Get();
  return o && o->ActiveSelf();
}

void SetShown(engine::Ref<engine::GameObject>& badge, bool shown) {
  if (engine::GameObject* o = badge.Get()) o->SetActive(shown);
}

bool IsFreestyle() { return GalleryManager::Instance()->CurrentState() == eState::Freestyle; }

// Whether the artwork has a progress file in the current mode.
bool HasProgress(const HDWallpaper& wallpaper) {
  return SVG::Utils::FileExist(HdWallpaperExtension::PlayerName(wallpaper, IsFreestyle()));
}

}  // namespace

// The artwork and the event handlers are in place before the picture is asked for, so an answer
// raised during the request is not missed.
void RecentThumbnail::SetupSVG(HDWallpaperPtr wallpaper, int, bool) {
  Object()->SetActive(true);
  currentWallpaper = std::move(wallpaper);
  NameAfterArtwork();
  OnLazyLoading(false);
  LoadImage();
}

// Works like SetupSVG but queues the picture through LoadRecentInOrder and leaves the shown
// picture size unset.
void RecentThumbnail::SetupRecentSVG(HDWallpaperPtr wallpaper, int) {
  Object()->SetActive(true);
  currentWallpaper = std::move(wallpaper);
  NameAfterArtwork();
  OnLazyLoading(false);
  HideBadges();
  GalleryManager::Instance()->LoadRecentInOrder(currentWallpaper);
}

void RecentThumbnail::NameAfterArtwork() {
  // Scripts press a cell by its artwork ("press Art_mandala-3.png"); the featured daily
  // cell keeps its own name.
  if (Object()->Name() != "DailyThumbnail" && currentWallpaper) Object()->SetName("Art_" + currentWallpaper->filename());
}

void RecentThumbnail::HideBadges() {
  SetShown(checkmark, false);
  SetShown(newIcon, false);
  // The daily label is hidden here if the cell has a loader to take over; a cell without one keeps
  // its label until the picture arrives.
  if (loader && dailyText) SetShown(dailyText, false);
  isComplited = false;
  SetShown(loader, true);
}

void RecentThumbnail::LoadImage() {
  HideBadges();
  // Downloaded pictures are decoded at most at the pixels this cell shows them at.
  if (auto* canvas = Object()->GetComponentInParent<engine::ui::Canvas>()) {
    float scale = canvas->ScaleFactorFor({float(engine::Screen::Width()), float(engine::Screen::Height())});
    engine::Vector2 size = engine::ui::RectTransform::Of(Object())->SizeDelta();
    // The longer side in screen pixels, rounded up: a 300 by 200 cell at scale 1.5 gives 450. It
    // is set before the request below.
    HttpRequestService::SetShownPictureSide(static_cast<int>(std::ceil(std::max(size.x, size.y) * scale)));
  }
  GalleryManager::Instance()->LoadImageinOrder(currentWallpaper);
}

// _isLoaded tells whether the handlers are subscribed, not whether a picture is there. A cell set
// up again keeps its handlers, which read currentWallpaper when they are called.
void RecentThumbnail::OnLazyLoading(bool destroy) {
  if (!destroy && !_isLoaded) {
    engine::Ref<RecentThumbnail> self = GetRef<RecentThumbnail>();
    imageLoadedSubscription = GalleryManager::OnImageLoaded.Add(
        [self](const std::string& name, const std::shared_ptr<engine::Texture2D>& sprite) {
          if (RecentThumbnail* cell = self.Get()) cell->HandleImageLoaded(name, sprite);
        });
    deleteSubscription = GalleryManager::OnDelete.Add([self](const std::string& name) {
      if (RecentThumbnail* cell = self.Get()) cell->Reaload(name);
    });
    _isLoaded = true;
  } else if (destroy && _isLoaded) {
    imageLoadedSubscription.Reset();
    deleteSubscription.Reset();
    _isLoaded = false;
  }
}

void RecentThumbnail::OnDestroy() { OnLazyLoading(true); }

// Runs when the manager reports a deletion; a cell showing another artwork ignores it. The
// matching cell loads again, which also works out its badges afresh.
void RecentThumbnail::Reaload(const std::string& _fileName) {
  if (IsDestroyed() || !currentWallpaper || currentWallpaper->filename() != _fileName) return;
  LoadImage();
}

void RecentThumbnail::HandleImageLoaded(const std::string& idImage, const std::shared_ptr<engine::Texture2D>& _sprite) {
  // Drops a picture asked for by an earlier artwork of this cell, or by another cell, since the
  // event reaches all subscribed cells.
  if (IsDestroyed() || !currentWallpaper || idImage != currentWallpaper->filename()) return;
  // A progress file that cannot be read counts as no progress.
  std::shared_ptr<PlayerArtworkData> progress = GalleryManager::Instance()->GetPlayerArtworkData(currentWallpaper);
  isComplited = progress && progress->isCompleted;
  SetShown(loader, false);
  if (engine::ui::RawImage* preview = image.Get()) preview->SetTexture(_sprite);

  std::optional<TimePoint> released = engine::Culture::Current().ParseDateTime(currentWallpaper->image_date);
  if (GalleryManager::Instance()->CurrentState() == eState::Daily) {
    if (engine::GameObject* label = Badge(dailyText, "DailyText")) {
      if (auto* text = label->GetComponentInChildren<engine::ui::Text>(true)) text->SetText(DailyLabelText(released));
    }
  } else {
    SetShown(dailyText, false);
  }
  if (IsNew(released, std::chrono::system_clock::now())) Badge(newIcon, "NewIcon");
  else SetShown(newIcon, false);
  if (isComplited) Badge(checkmark, "checkmark");
  else SetShown(checkmark, false);
}

// Creates the badge from its template the first time it is needed and keeps it in slot, so later
// calls just show it. Gives null if the template could not be made.
engine::GameObject* RecentThumbnail::Badge(engine::Ref<engine::GameObject>& slot, const char* templateName) {
  if (!slot) {
    engine::GameObject* made = engine::Resources::Instantiate(templateName, Object());
    if (!made) return nullptr;
    slot = made->GetRef();
  }
  slot->SetActive(true);
  return slot.Get();
}

// Clicks are ignored while the loader shows. An artwork with a progress file goes to the actions
// screen, a new one straight to the manager.
void RecentThumbnail::OnClick() {
  if (IsLoading() || !currentWallpaper) return;
  if (HasProgress(*currentWallpaper)) {
    OpenStartedWork();
    return;
  }
  GalleryManager::Instance()->SetSVGString(currentWallpaper);
}

void RecentThumbnail::OpenStartedWork() {
  // The artwork actions screen: continue, restart, delete, share, save.
  GalleryManager* gallery = GalleryManager::Instance();
  UIScreenManager* screens = UIScreenManager::InstanceOrNull();
  std::shared_ptr<engine::Texture2D> thumb = gallery->GetCatchedSprite(currentWallpaper->filename());
  // Without a screen manager, or if the actions screen does not open, the artwork itself is opened
  // so the click still has an effect.
  if (!screens || !ResetScreen::Open(*screens, currentWallpaper, thumb)) gallery->SetSVGString(currentWallpaper);
}

bool RecentThumbnail::IsLoading() const { return Shows(loader); }
bool RecentThumbnail::ShowsCheckmark() const { return Shows(checkmark); }
bool RecentThumbnail::ShowsNewIcon() const { return Shows(newIcon); }
bool RecentThumbnail::ShowsDailyText() const { return Shows(dailyText); }

std::string RecentThumbnail::DailyLabel() const {
  const engine::GameObject* label = dailyText.Get();
  const auto* text = label ? label->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
  return text ? text->GetText() : std::string();
}

// A release 23 hours ago is new, one 25 hours ago is not. A release still ahead gives a negative
// age and counts as new.
bool RecentThumbnail::IsNew(std::optional<TimePoint> released, TimePoint now) {
  if (!released) return false;
  return now - *released <= std::chrono::hours(24);
}

std::string RecentThumbnail::DailyLabelText(std::optional<TimePoint> released) {
  engine::Culture culture = engine::Culture::Current();
  if (!released) {
    // An unreadable date reads as 1 January; only its month and day are shown.
    std::tm first{};
    // tm_year counts from 1900, so this is the year 2000. Noon keeps the day clear of midnight,
    // and -1 lets mktime work out daylight saving.
    first.tm_year = 100;
    first.tm_mday = 1;
    first.tm_hour = 12;
    first.tm_isdst = -1;
    released = std::chrono::system_clock::from_time_t(std::mktime(&first));
  }
  // The culture's own order of month and day ("June 07", "07 juin", "07. Juni").
  return culture.FormatSkeleton(*released, "MMMMdd");
}
