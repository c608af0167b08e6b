/*
 * Answers a search from one index that joins the gallery's lists, the player's own pictures,
 * earlier server answers and, with an embedded catalogue, its installed records. Query rebuilds
 * the index when Signature has changed, then Fill copies the matches into the results. AskServer
 * adds the records of an answer to the same index and fills the results again if the text is still
 * the same. The question numbers decide which answer may touch the results and raise OnResults.
 */
#include "app/search/GallerySearch.h"

#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "app/catalogue/CatalogueSource.h"
#include "app/catalogue/ServerApi.h"
#include "app/common/MPConstants.h"
#include "app/gallery/GalleryManager.h"
#include "app/import/MyPictures.h"
#include "engine/core/log.h"
#include "engine/net/url.h"

namespace {

// A record without a kind, or with one not named here, counts as Basic.
eState ModeOfKind(const std::string& kind) {
  if (kind == "story") return eState::Story;
  if (kind == "freestyle") return eState::Freestyle;
  return eState::Basic;
}

std::string CategoryName(const CategoryList& categories, const std::string& cid) {
  for (const CategoryPtr& c : categories)
    if (c && c->cid == cid) return c->category_name;
  return {};
}

}  // namespace

GallerySearch& GallerySearch::Instance() {
  static GallerySearch search;
  return search;
}

// Sums weighted list sizes instead of reading the records. A category of 3 artworks adds 3 * 31 +
// 1 = 94, and an empty one still adds 1, so its arrival changes the sum too.
size_t GallerySearch::Signature() const {
  GalleryManager* gallery = GalleryManager::InstanceOrNull();
  size_t total = fromServer.size() * 7919 + static_cast<size_t>(MyPictures::Generation()) * 104729;
  if (!gallery) return total;
  for (const auto* arts : {&gallery->categoryBasicArts, &gallery->categoryStoryArts, &gallery->categoryFreestyleArts})
    for (const auto& [id, list] : *arts) total += list.size() * 31 + 1;
  for (const auto* list : {&gallery->recentBasicArts, &gallery->recentFreestyleArts, &gallery->dailyArts,
                           &gallery->dataBasicFinished, &gallery->dataBasicUnfinished, &gallery->dataFreestyleFinished})
    total += list->size() * 131;
  return total + gallery->categoriesBasic.size() + gallery->categoriesStory.size() + gallery->categoriesFreestyle.size();
}

void GallerySearch::RebuildIfChanged() {
  size_t now = Signature();
  if (now == signature) return;
  signature = now;
  index.Clear();
  // The order of the sources matters: the index refuses a second entry with the same mode and file
  // name, so the first source decides which texts an artwork is found by. The category lists
  // therefore come before the latest, daily and finished lists, which pass no category name.
  for (const MyPictures::Picture& p : MyPictures::List()) index.Add(p.Record(), eState::Basic, MyPictures::kCategoryName, p.name);
  if (GalleryManager* gallery = GalleryManager::InstanceOrNull()) {
    struct Catalogue {
      const GalleryManager::CategoryArts& arts;
      const CategoryList& categories;
      eState mode;
    };
    for (const Catalogue& c : {Catalogue{gallery->categoryBasicArts, gallery->categoriesBasic, eState::Basic},
                               Catalogue{gallery->categoryStoryArts, gallery->categoriesStory, eState::Story},
                               Catalogue{gallery->categoryFreestyleArts, gallery->categoriesFreestyle, eState::Freestyle}})
      for (const auto& [id, list] : c.arts) {
        std::string category = CategoryName(c.categories, id);
        for (const HDWallpaperPtr& art : list) index.Add(art, c.mode, category);
      }
    for (const HDWallpaperPtr& art : gallery->recentBasicArts) index.Add(art, eState::Basic, "");
    for (const HDWallpaperPtr& art : gallery->dailyArts) index.Add(art, eState::Daily, "");
    for (const HDWallpaperPtr& art : gallery->recentFreestyleArts) index.Add(art, eState::Freestyle, "");
    for (const auto* list : {&gallery->dataBasicFinished, &gallery->dataBasicUnfinished})
      for (const HDWallpaperPtr& art : *list) index.Add(art, eState::Basic, "");
    for (const HDWallpaperPtr& art : gallery->dataFreestyleFinished) index.Add(art, eState::Freestyle, "");
  }
  for (const auto& [art, mode] : fromServer) index.Add(art, mode, "");
  AddInstalledCatalogue();
}

void GallerySearch::AddInstalledCatalogue() {
  if (!CatalogueSource::IsEmbedded() || !CatalogueSource::Catalogue()) return;
  // The flag is set before the reading, so a catalogue that gave nothing is not fetched again on
  // later rebuilds.
  if (!installedRead) {
    installedRead = true;
    auto records = [](const std::string& word) {
      std::optional<std::string> body = CatalogueSource::Fetch(MPConstants::BASEURL() + word);
      // A missing body becomes a null value and a body that does not parse becomes a discarded
      // one. Neither is an object, so both end as an empty array and the loops below simply do not
      // run.
      nlohmann::json answer = body ? nlohmann::json::parse(*body, nullptr, false) : nlohmann::json();
      if (!answer.is_object() || !answer.contains("HD_WALLPAPER") || !answer["HD_WALLPAPER"].is_array())
        return nlohmann::json::array();
      return answer["HD_WALLPAPER"];
    };
    const std::tuple<const char*, const char*, eState> kinds[] = {{"cat_list", "cat_id=", eState::Basic},
                                                                  {"story_cat_list", "story_cat_id=", eState::Story},
                                                                  {"freestyle_cat_list", "freestyle_cat_id=", eState::Freestyle}};
    for (const auto& [list, prefix, mode] : kinds)
      for (const nlohmann::json& category : records(list)) {
        if (!category.is_object()) continue;
        std::string name = category.value("category_name", "");
        for (const nlohmann::json& item : records(prefix + category.value("cid", "")))
          if (item.is_object()) installed.push_back({std::make_shared<HDWallpaper>(HDWallpaper::FromJson(item)), mode, name});
      }
  }
  // Each rebuild starts from a cleared index, so the remembered records have to be added again
  // every time.
  for (const Installed& i : installed) index.Add(i.art, i.mode, i.category);
}

void GallerySearch::Fill(const std::string& query) {
  text = query;
  results.clear();
  // One cell per picture: an artwork in several lists (a daily one, a latest one) shows
  // once, in the first mode it is found in.
  std::set<std::string> shown;
  // Entries of one file name have the same name and so arrive in mode order, which settles the
  // mode that is kept. Find's default limit of 500 counts entries before the repeats are dropped.
  for (const ArtworkSearch::Entry* entry : index.Find(query))
    if (shown.insert(entry->art->filename()).second) results.push_back({entry->art, entry->mode, entry->name});
}

const std::vector<GallerySearch::Result>& GallerySearch::Query(const std::string& query) {
  RebuildIfChanged();
  Fill(query);
  return results;
}

int GallerySearch::AddServerAnswer(const std::string& body) {
  nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
  if (!answer.is_object() || !answer.contains("HD_WALLPAPER") || !answer["HD_WALLPAPER"].is_array()) return 0;
  int added = 0;
  for (const nlohmann::json& item : answer["HD_WALLPAPER"]) {
    if (!item.is_object()) continue;
    auto art = std::make_shared<HDWallpaper>(HDWallpaper::FromJson(item));
    eState mode = ModeOfKind(item.value("kind", ""));
    if (art->filename().empty()) continue;
    // Only records new to the index are remembered, so the same answer arriving twice neither
    // lengthens fromServer nor counts again.
    if (index.Add(art, mode, art->category_name)) {
      fromServer.emplace_back(art, mode);
      ++added;
    }
  }
  // The size of fromServer is part of the signature; without this line the next Query would
  // rebuild the whole index for records it already has.
  signature = Signature();  // the index already holds them
  return added;
}

void GallerySearch::AskServer(const std::string& query) {
  GalleryManager* gallery = GalleryManager::InstanceOrNull();
  ServerApi* api = gallery ? gallery->serverApi.Get() : nullptr;
  HttpRequestService* service = api ? api->httpRequestService.Get() : nullptr;
  // With nothing to send, the question counts as answered at once, so nobody waits for it.
  // OnResults is not raised on this path.
  if (query.empty() || !service) {
    serverAnswered = true;
    return;
  }
  serverAnswered = false;
  int number = ++asked;
  service->AsyncRequestQuietly(
      MPConstants::BASEURL() + "search=" + engine::Url::Escape(query),
      [number, query](const std::string& body) {
        GallerySearch& search = Instance();
        search.AddServerAnswer(body);
        // With questions 1 and 2 both under way, answer 1 still adds its records to the index, but
        // the results, the answered flag and the event are left to question 2.
        if (number != search.asked) return;
        search.serverAnswered = true;
        // The text can have moved on through Query without a newer question being sent. The
        // results of the new text then stay as they are, though the event is still raised.
        if (search.text == query) search.Fill(query);
        OnResults.Raise();
      },
      [number](const std::string& reason) {
        GallerySearch& search = Instance();
        if (number != search.asked) return;
        search.serverAnswered = true;  // offline or no search on that server: the local results stand
        engine::Log::Info("[Search] The catalogue server's search did not answer (" + reason + ")");
        OnResults.Raise();
      });
}

void GallerySearch::Clear() {
  text.clear();
  results.clear();
  serverAnswered = true;
  // Raising the number makes a question still under way an old one: its records join the index,
  // but it can no longer bring results back. The index itself is kept.
  ++asked;
}
