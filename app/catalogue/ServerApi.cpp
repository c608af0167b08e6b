#include "app/catalogue/ServerApi.h"

#include "app/catalogue/CachedAnswers.h"
#include "app/catalogue/CatalogueSource.h"
#include "app/catalogue/DownloadValidators.h"
#include "app/catalogue/MPEvents.h"
#include "app/catalogue/records/CategoryListResponse.h"
#include "app/catalogue/records/LatestResponse.h"
#include "app/common/MPConstants.h"
#include "app/common/singleton/Singleton.h"
#include "engine/core/log.h"
#include "engine/core/string_format.h"
#include "engine/net/network.h"
#include "engine/net/url.h"

template <typename Response, typename Raise>
void ServerApi::HandleAnswer(const std::string& query, const std::string& key, const std::string* body, Raise raise) {
  size_t dropped = 0;
  std::string kept;
  std::optional<Response> response;
  if (body) {
    if (!body->empty()) response = Response::ParseAnswer(*body, dropped, kept);
    if (!response) {
      // An empty or unreadable answer is a failed query: the player is told, and the
      // stored answer (if any) stands in, as when the request itself fails.
      engine::Log::Warning(std::string("[ServerApi] The answer to \"") + query +
                           (body->empty() ? "\" is empty" : "\" is not a catalogue answer; it is not stored"));
      if (NetworkReachable() || CatalogueSource::IsEmbedded()) ShowErrorInternet();
      HandleAnswer<Response>(query, key, nullptr, raise);
      return;
    }
  } else {
    std::string stored = CachedAnswers::Get(key);
    if (stored.empty()) return;
    response = Response::ParseAnswer(stored, dropped, kept);
    if (!response) {
      engine::Log::Warning(std::string("[ServerApi] The answer to \"") + query +
                           "\" stored earlier is not a catalogue answer; it is ignored");
      return;
    }
  }
  // Records that are not objects are left out of what is kept and announced.
  if (dropped > 0)
    engine::Log::Warning(std::string("[ServerApi] The answer to \"") + query + "\" holds records that are not objects (" +
                         std::to_string(dropped) + "); they are left out");
  if (body) AddArtsToDict(key, kept.empty() ? *body : std::move(kept));
  raise(response->HD_WALLPAPER);
}

template <typename Response, typename Raise>
void ServerApi::Query(const std::string& query, const std::string& key, float delay, Raise raise) {
  HttpRequestService* service = httpRequestService.Get();
  if (!service) {
    engine::Log::Error("[ServerApi] No request service; cannot send \"" + query + "\"");
    return;
  }
  engine::Ref<ServerApi> self = GetRef<ServerApi>();
  service->AsyncRequest(
      MPConstants::BASEURL() + query,
      [self, query, key, raise](const std::string& body) {
        if (ServerApi* api = self.Get()) api->HandleAnswer<Response>(query, key, &body, raise);
      },
      [self, query, key, raise] {
        ServerApi* api = self.Get();
        if (!api) return;
        // The installed catalogue failing (damaged) also offers the splash's try-again.
        if (NetworkReachable() || CatalogueSource::IsEmbedded()) api->ShowErrorInternet();
        api->HandleAnswer<Response>(query, key, nullptr, raise);
      },
      delay, CachedAnswers::FileOf(key));
}

namespace {

template <typename E>
auto RaiseList(E& event) {
  return [&event](const auto& list) {
    if (event.HasListeners()) event.Raise(list);
  };
}

template <typename E>
auto RaiseWithId(E& event, std::string id) {
  return [&event, id](const auto& list) {
    if (event.HasListeners()) event.Raise(id, list);
  };
}

}  // namespace

void ServerApi::GetCategoriesBasic() {
  Query<CategoryListResponse>(std::string(MPConstants::k_CATEGORYLIST_Basic), std::string(CategoryBasicData), 0,
                              RaiseList(MPEvents::OnCategoryListFetched));
}

void ServerApi::GetCategoriesStory() {
  Query<CategoryListResponse>(std::string(MPConstants::k_CATEGORYLIST_Story), std::string(CategoryStoryData), 0,
                              RaiseList(MPEvents::OnCategoryStoryListFetched));
}

void ServerApi::GetCategoriesFreestyle() {
  Query<CategoryListResponse>(std::string(MPConstants::k_CATEGORYLIST_Freestyle),
                              std::string(CategoryFreestyleData), 0,
                              RaiseList(MPEvents::OnCategoryFreestyleListFetched));
}

void ServerApi::GetBasicLatestArts(float delay) {
  Query<LatestResponse>(std::string(MPConstants::k_LATEST), std::string(LatestArtData), delay,
                        RaiseList(MPEvents::OnArtDataFetched));
}

void ServerApi::GetDailyArts() {
  Query<LatestResponse>(std::string(MPConstants::k_DAILY), std::string(DailyArtData), 0,
                        RaiseList(MPEvents::OnDailyDataFetched));
}

void ServerApi::GetFreestyleLatestArts() {
  Query<LatestResponse>(std::string(MPConstants::k_FREESTYLE), std::string(FreestyleArtData), 0,
                        RaiseList(MPEvents::OnFreestyleDataFetched));
}

void ServerApi::GetBasicArtsByCategory(const std::string& id) {
  Query<LatestResponse>(engine::Format(MPConstants::K_ARTSBYCATEGORYID, engine::Url::Escape(id)),
                        std::string(BasicArtByCat) + id, 0, RaiseWithId(MPEvents::OnCategoryArtsFetched, id));
}

void ServerApi::GetFreestyleArtsByCategory(const std::string& id) {
  Query<LatestResponse>(engine::Format(MPConstants::K_ARTSBYFREESTALECATEGORYID, engine::Url::Escape(id)),
                        std::string(FreestyleArtByCat) + id, 0,
                        RaiseWithId(MPEvents::OnCategoryFreestyleArtsFetched, id));
}

void ServerApi::GetStoryArtsByCategory(const std::string& id) {
  Query<LatestResponse>(engine::Format(MPConstants::K_ARTSBYSTORYCATEGORYID, engine::Url::Escape(id)),
                        std::string(StoryArtByCat) + id, 0, RaiseWithId(MPEvents::OnCategoryStoryleArtsFetched, id));
}

void ServerApi::LoadCategoryImage(const CategoryPtr& cat) {
  HttpRequestService* service = httpRequestService.Get();
  if (!service || !cat) return;
  std::weak_ptr<Category> weak = cat;
  service->SyncQuickRequest(cat->category_image, cat->cid,
                            [weak](std::shared_ptr<HttpRequestService::Texture2D> texture, const std::string&) {
                              CategoryPtr category = weak.lock();
                              if (!category || !texture) return;
                              engine::Rect whole(0, 0, static_cast<float>(texture->Width()),
                                                 static_cast<float>(texture->Height()));
                              category->SetIcon(engine::Sprite::Create(texture, whole, {0.5f, 0.5f}, 100.0f));
                            },
                            nullptr, DownloadValidators::CacheFile("icons", cat->cid, ".icon"));
}

void ServerApi::LoadPng(const HDWallpaper& wallpaper, std::string_view stateName,
                        std::function<void(std::shared_ptr<HttpRequestService::Texture2D>)> onSuccess,
                        std::function<void()> onFail) {
  HttpRequestService* service = httpRequestService.Get();
  if (!service) {
    if (onFail) onFail();
    return;
  }
  service->SyncRequest(
      wallpaper.non_color_wallpaper_image, wallpaper.cid + wallpaper.cat_id + std::string(stateName),
      [onSuccess](std::shared_ptr<HttpRequestService::Texture2D> texture, const std::string&) {
        if (onSuccess) onSuccess(std::move(texture));
      },
      onFail);
}

bool ServerApi::NetworkReachable() { return engine::Network::IsReachable(); }

void ServerApi::ShowErrorInternet() { MPEvents::OnInternetErrorShown.Raise(); }

void ServerApi::AddArtsToDict(std::string key, std::string content) {
  _categoryArtQueues.push_back({std::move(key), std::move(content)});
  _isRunningQueue = true;
}

void ServerApi::Update() {
  if (!_isRunningQueue) return;
  if (!_categoryArtQueues.empty()) {
    CategoryArtQueue pair = std::move(_categoryArtQueues.front());
    _categoryArtQueues.pop_front();
    CachedAnswers::Set(pair.key, pair.content);
  }
  if (_categoryArtQueues.empty()) _isRunningQueue = false;
}
