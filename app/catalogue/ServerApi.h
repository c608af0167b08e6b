#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/catalogue/HttpRequestService.h"
#include "app/catalogue/records/Category.h"
#include "app/catalogue/records/HDWallpaper.h"
#include "engine/core/component.h"
#include "engine/core/weak_ref.h"

// The catalogue client: sends the nine catalogue queries through the request service,
// keeps the last good answer to each (CachedAnswers: the cache folder, or the preference
// store when a run has one data folder; one write per frame),
// falls back to the stored answer when a query fails, and announces parsed answers
// through MPEvents. Also fetches category icons and artwork thumbnails.
class ServerApi : public engine::Component {
 public:
  // Preference keys of the stored answers.
  static constexpr std::string_view CategoryBasicData = "CategoryData";
  static constexpr std::string_view CategoryStoryData = "CategoryDataStory";
  static constexpr std::string_view CategoryFreestyleData = "CategoryDataFreestyle";
  static constexpr std::string_view LatestArtData = "LatestArts";
  static constexpr std::string_view DailyArtData = "DailyDataArts";
  static constexpr std::string_view FreestyleArtData = "FreestyleArts";
  static constexpr std::string_view BasicArtByCat = "CategoryArt";
  static constexpr std::string_view FreestyleArtByCat = "FreestyleCategoryArt";
  static constexpr std::string_view StoryArtByCat = "StoryCategoryArt";

  struct CategoryArtQueue {
    std::string key;
    std::string content;
  };

  // The request service (set on the scene object).
  engine::Ref<HttpRequestService> httpRequestService;

  void GetCategoriesBasic();
  void GetCategoriesStory();
  void GetCategoriesFreestyle();
  void GetBasicLatestArts(float delay = 0);
  void GetDailyArts();
  void GetFreestyleLatestArts();
  // The id is URL-escaped in the query, so an id from the network cannot add query
  // parameters; digits are unchanged.
  void GetBasicArtsByCategory(const std::string& id);
  void GetFreestyleArtsByCategory(const std::string& id);
  void GetStoryArtsByCategory(const std::string& id);

  // A fast-queue job for the category's icon; on success the icon is set (raising
  // OnIconChanged). A failure leaves the icon unset.
  void LoadCategoryImage(const CategoryPtr& cat);
  // A slow-queue job for the artwork's uncoloured picture, keyed by cid + cat_id +
  // stateName (the gallery mode's name: "Basic", "Freestyle", "Daily" or "Story").
  void LoadPng(const HDWallpaper& wallpaper, std::string_view stateName,
               std::function<void(std::shared_ptr<HttpRequestService::Texture2D>)> onSuccess,
               std::function<void()> onFail);

  // Whether the platform reports a network connection.
  static bool NetworkReachable();
  // Asks for the no-internet panel: raises MPEvents::OnInternetErrorShown, which the
  // screen that shows the panel listens to (the catalogue client never includes UI).
  void ShowErrorInternet();
  void AddArtsToDict(std::string key, std::string content);

  const std::deque<CategoryArtQueue>& PendingWrites() const { return _categoryArtQueues; }

 protected:
  void Update() override;

 private:
  // The query's success (body) or failure (nullptr) with the stored-answer fallback.
  template <typename Response, typename Raise>
  void HandleAnswer(const std::string& query, const std::string& key, const std::string* body, Raise raise);
  template <typename Response, typename Raise>
  void Query(const std::string& query, const std::string& key, float delay, Raise raise);

  std::deque<CategoryArtQueue> _categoryArtQueues;
  bool _isRunningQueue = false;
};
