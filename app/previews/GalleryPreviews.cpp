// The gallery's previews: the thumbnail supply with its cache and its one-at-a-time
// loading order. The progress pictures are in GalleryPreviewsPictures.cpp, the start-up
// search for the player's works in GalleryPreviewsStartUp.cpp.
#include "app/previews/GalleryPreviews.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>

#include "app/catalogue/HttpRequestService.h"
#include "app/catalogue/ServerApi.h"
#include "app/common/MPConstants.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/PlayerArtworkData.h"
#include "app/persistence/Utils.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/player_prefs.h"

namespace {

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// ".png" or ".jpg" as the last four characters (case-sensitive).
bool NamesPicture(const std::string& url) {
  if (url.size() < 4) return false;
  std::string_view tail = std::string_view(url).substr(url.size() - 4);
  return tail == ".png" || tail == ".jpg";
}

}  // namespace

GalleryPreviews::GalleryPreviews(engine::Component& owner, PreviewCatalogue catalogue)
    : owner(owner), ownerRef(owner.GetRef()), catalogue(catalogue) {}

// Tasks and delayed calls of the previews run on the owner and use the previews: they
// end with them (the owner normally ends them itself as it goes).
GalleryPreviews::~GalleryPreviews() {
  if (engine::Component* live = ownerRef.Get()) {
    for (const char* task : {"LoadImageFromLocal", "SaveTextureFromCameraRender", "PreloadRecent"}) live->StopTask(task);
    live->CancelInvoke("ReCreateImage");
  }
}

std::shared_ptr<PlayerArtworkData> GalleryPreviews::PlayerArtworkDataOf(const HDWallpaperPtr& wallpaper, eState mode) {
  if (!wallpaper) return nullptr;
  std::string file = HdWallpaperExtension::PlayerName(*wallpaper, mode == eState::Freestyle);
  if (!SVG::Utils::FileExist(file)) return nullptr;
  SVG::LoadResult result = SVG::Utils::DeserializeAndLoad(file);
  if (result.error != SVG::LoadError::None) return nullptr;
  return std::make_shared<PlayerArtworkData>(std::move(result.data));
}

// ---- the thumbnail supply ----

std::string GalleryPreviews::CacheName(const std::string& filename) const {
  return Freestyle() ? HdWallpaperExtension::FreestyleName(filename, false) : filename;
}

std::string GalleryPreviews::PreviewPath(const std::string& filename) const {
  return Freestyle() ? HdWallpaperExtension::FreestyleLocalPath(filename, true)
                                           : HdWallpaperExtension::LocalPath(filename, true);
}

std::shared_ptr<engine::Texture2D> GalleryPreviews::GetCatchedSprite(const std::string& filename) const {
  return catchedSprite.Find(CacheName(filename));
}

void GalleryPreviews::LoadImageinOrder(const HDWallpaperPtr& wallpaper) {
  if (!wallpaper) return;
  std::string filename = wallpaper->filename();
  if (std::shared_ptr<engine::Texture2D> cached = GetCatchedSprite(filename)) {
    ServeCached(filename, cached);
    return;
  }
  LoadRecentInOrder(wallpaper);
}

void GalleryPreviews::ServeCached(const std::string& filename, const std::shared_ptr<engine::Texture2D>& cached) {
  std::string cacheName = CacheName(filename);
  catchedSprite.Touch(cacheName);
  Record(cacheName, filename, PreviewSource::Cache);
  OnImageLoaded.Raise(filename, cached);
}

void GalleryPreviews::LoadRecentInOrder(const HDWallpaperPtr& wallpaper) {
  if (!wallpaper) return;
  if (orderToLoad.empty()) {
    orderToLoad.push_back(wallpaper);
    owner.StartTask(LoadImageFromLocal(wallpaper), "LoadImageFromLocal");
    return;
  }
  // The same record object is queued once; another record with the same file name is
  // a second entry (served from the cache when its turn comes).
  if (std::find(orderToLoad.begin(), orderToLoad.end(), wallpaper) != orderToLoad.end()) return;
  orderToLoad.push_back(wallpaper);
}

void GalleryPreviews::LoadInOrder() {
  if (orderToLoad.empty()) return;
  orderToLoad.erase(orderToLoad.begin());
  if (!orderToLoad.empty()) owner.StartTask(LoadImageFromLocal(orderToLoad.front()), "LoadImageFromLocal");
}

engine::Task GalleryPreviews::LoadImageFromLocal(HDWallpaperPtr wallpaper) {
  std::string filename = wallpaper->filename();
  if (std::shared_ptr<engine::Texture2D> cached = GetCatchedSprite(filename)) {
    co_await engine::EndOfFrame();
    ServeCached(filename, cached);
    LoadInOrder();
    co_return;
  }
  std::string path = PreviewPath(filename);
  if (path.empty()) {
    DropHead(filename, {});  // the refused name is logged once, by the name check
    co_return;
  }
  // The artwork last left with new fills: its preview file may be older than its
  // progress. Without a stored SVG source the preview file or a download serves.
  if (!filename.empty() && filename == engine::PlayerPrefs::GetString(MPConstants::LastModifiedFile) &&
      SVG::Utils::FileExist(filename)) {
    co_await engine::EndOfFrame();
    SetPending(filename, PreviewSource::LastModified);
    if (ReCreateImageFull(*wallpaper)) co_return;
    pendingSources.erase(filename);
  }
  if (FileExists(path)) {
    co_await engine::EndOfFrame();
    LoadLocalTexture(path, wallpaper);
    co_return;
  }
  LoadNonColorOrBasic(wallpaper);
}

void GalleryPreviews::LoadLocalTexture(const std::string& path, const HDWallpaperPtr& wallpaper) {
  std::string filename = wallpaper->filename();
  engine::FileReadResult bytes = engine::AtomicFile::Read(path);
  auto texture = engine::Texture2D::Create(textureSize, textureSize, engine::TextureFormat::RGBA32);
  bool decoded = bytes.Ok() &&
                 texture->LoadImage(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.content.data()),
                                                             bytes.content.size()),
                                    HttpRequestService::PictureMaxSide(),
                                    HttpRequestService::PictureMaxSide()) == engine::ImageError::None;
  if (!decoded) {
    // Treated as missing: the picture is made again from the catalogue.
    engine::Log::Warning("[Gallery] The preview file " + path + " cannot be decoded; making it again");
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    LoadNonColorOrBasic(wallpaper);
    return;
  }
  texture->SetName(CacheName(filename));
  SetPending(filename, PreviewSource::PreviewFile);
  OnCreateSprite(filename, texture);
}

void GalleryPreviews::LoadNonColorOrBasic(const HDWallpaperPtr& wallpaper) {
  if (wallpaper->non_color_wallpaper_image.empty()) {
    if (HDWallpaperPtr basic = catalogue.categoryBasicArts.FindById(wallpaper->id))
      wallpaper->non_color_wallpaper_image = basic->non_color_wallpaper_image;
  }
  LoadNonColor(wallpaper);
}

void GalleryPreviews::LoadNonColor(const HDWallpaperPtr& wallpaper) {
  if (NamesPicture(wallpaper->non_color_wallpaper_image)) LoadPng(wallpaper);
  else CreateImageFromUrl(wallpaper);
}

void GalleryPreviews::LoadPng(const HDWallpaperPtr& wallpaper) {
  ServerApi* api = catalogue.serverApi.Get();
  // A job of the same key already waiting would swallow this request without calling
  // back, and the order would wait for it for ever: the SVG serves instead.
  if (!api || HttpRequestService::ContainJob(HttpRequestService::slowHttpQueue,
                                             wallpaper->cid + wallpaper->cat_id + StateName(catalogue.mode))) {
    CreateImageFromUrl(wallpaper);
    return;
  }
  engine::Ref<engine::Component> self = ownerRef;
  GalleryPreviews* previews = this;
  api->LoadPng(
      *wallpaper, StateName(catalogue.mode),
      [self, previews, wallpaper](std::shared_ptr<engine::Texture2D> texture) {
        if (!self.Get()) return;
        GalleryPreviews* gallery = previews;
        if (!texture) {
          gallery->CreateImageFromUrl(wallpaper);
          return;
        }
        std::string filename = wallpaper->filename();
        texture->SetName(gallery->CacheName(filename));
        // Both modes' preview files start as the uncoloured picture.
        std::vector<uint8_t> png = texture->EncodeToPNG();
        std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
        for (const std::string& path : {HdWallpaperExtension::LocalPath(*wallpaper, true),
                                        HdWallpaperExtension::FreestyleLocalPath(*wallpaper, true)})
          if (!path.empty() && engine::AtomicFile::Write(path, bytes) != engine::FileError::None)
            engine::Log::Warning("[Gallery] Cannot write the preview file " + path);
        gallery->SetPending(filename, PreviewSource::Picture);
        gallery->OnCreateSprite(filename, texture);
      },
      [self, previews, wallpaper] {
        if (self.Get()) previews->CreateImageFromUrl(wallpaper);
      });
}

void GalleryPreviews::CreateImageFromUrl(const HDWallpaperPtr& wallpaper) {
  std::string filename = wallpaper->filename();
  ServerApi* api = catalogue.serverApi.Get();
  HttpRequestService* service = api ? api->httpRequestService.Get() : nullptr;
  if (!service || wallpaper->wallpaper_image.empty()) {
    DropHead(filename, service ? "it has no SVG address" : "no request service is set");
    return;
  }
  engine::Ref<engine::Component> self = ownerRef;
  GalleryPreviews* previews = this;
  service->AsyncRequest(
      wallpaper->wallpaper_image,
      [self, previews, wallpaper, filename](const std::string& text) {
        if (!self.Get()) return;
        GalleryPreviews* gallery = previews;
        // A copy that cannot be stored is logged by the writer and downloaded again when
        // next needed; the preview is made from the answer either way.
        static_cast<void>(SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath(*wallpaper, false), text));
        if (!gallery->InOrder(filename)) return;  // the order was cleared: only stored
        gallery->SetPending(filename, PreviewSource::Svg);
        gallery->CreateImage(wallpaper, text, false);
      },
      [self, previews, filename] {
        if (self.Get()) previews->DropHead(filename, "its picture and SVG cannot be downloaded");
      },
      0, HdWallpaperExtension::LocalPath(*wallpaper, false));
}

void GalleryPreviews::OnCreateSprite(const std::string& _fileName, std::shared_ptr<engine::Texture2D> mySprite) {
  if (!mySprite) {
    DropHead(_fileName, "no picture was made");
    return;
  }
  std::string cacheName = CacheName(_fileName);
  bool cached = mySprite->Width() <= textureSize && mySprite->Height() <= textureSize;
  if (cached) {
    catchedSprite.Put(cacheName, mySprite);
  } else {
    engine::Log::Info(_fileName + ": " + std::to_string(mySprite->Width()) + "/" + std::to_string(mySprite->Height()));
  }
  auto pending = pendingSources.find(_fileName);
  PreviewSource source = pending == pendingSources.end() ? PreviewSource::Render : pending->second;
  if (pending != pendingSources.end()) pendingSources.erase(pending);
  Record(cacheName, _fileName, source);
  PreviewRecord& record = previewRecords[cacheName];
  record.width = mySprite->Width();
  record.height = mySprite->Height();
  OnImageLoaded.Raise(_fileName, mySprite);
  // Only the head's own picture moves the order on: a render or a download that was
  // under way when the order was cleared must not end the new head's load.
  if (!orderToLoad.empty() && orderToLoad.front() && orderToLoad.front()->filename() == _fileName) LoadInOrder();
}

void GalleryPreviews::StopLoadPngs() { HttpRequestService::ClearQueues(); }

void GalleryPreviews::ClearPreviewOrder() {
  DestroyStage(imageParent);
  orderToLoad.clear();
  owner.StopTask("LoadImageFromLocal");
  // Builds that wait for the camera only for the order are not wanted any more.
  std::erase_if(pendingBuilds, [](const PendingBuild& build) { return !build.reCreate; });
  StopLoadPngs();
}

void GalleryPreviews::DropHead(const std::string& filename, const std::string& reason) {
  pendingSources.erase(filename);
  if (orderToLoad.empty() || !orderToLoad.front() || orderToLoad.front()->filename() != filename) return;
  if (!reason.empty())
    engine::Log::Warning("[Gallery] No preview of " + filename + ": " + reason + "; loading the next one");
  LoadInOrder();
}

bool GalleryPreviews::InOrder(const std::string& filename) const {
  return std::any_of(orderToLoad.begin(), orderToLoad.end(),
                     [&](const HDWallpaperPtr& entry) { return entry && entry->filename() == filename; });
}

namespace {

// Keeps a map of names to at most limit entries, dropping the names added longest ago;
// order lists the names as they were added (a name may repeat after being erased).
template <typename Map>
void KeepNewest(Map& map, std::deque<std::string>& order, size_t limit) {
  while (map.size() > limit && !order.empty()) {
    map.erase(order.front());
    order.pop_front();
  }
  if (order.size() <= 2 * limit) return;
  // Names erased since they were added, and repeats, leave the list.
  std::deque<std::string> kept;
  std::set<std::string> seen;
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (map.count(*it) && seen.insert(*it).second) kept.push_front(*it);
  order = std::move(kept);
}

}  // namespace

void GalleryPreviews::SetPending(const std::string& filename, PreviewSource source) {
  if (pendingSources.insert_or_assign(filename, source).second) pendingOrder.push_back(filename);
  KeepNewest(pendingSources, pendingOrder, kRecordLimit);
}

void GalleryPreviews::Record(const std::string& cacheName, const std::string& filename, PreviewSource source) {
  if (previewRecords.try_emplace(cacheName).second) recordOrder.push_back(cacheName);
  KeepNewest(previewRecords, recordOrder, kRecordLimit);
  PreviewRecord& record = previewRecords[cacheName];
  record.filename = filename;
  record.cacheName = cacheName;
  record.source = source;
  record.path = PreviewPath(filename);
  if (std::shared_ptr<engine::Texture2D> cached = catchedSprite.Find(cacheName)) {
    record.width = cached->Width();
    record.height = cached->Height();
  }
}
