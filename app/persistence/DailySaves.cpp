/*
 * Keeps a list of artwork records as one JSON text in the preference store. Nothing stays in
 * memory between calls: Add loads the whole list, appends to it and writes the whole list back,
 * and a refused duplicate or empty list position writes nothing.
 */
#include "app/persistence/DailySaves.h"

#include <nlohmann/json.hpp>

#include "app/persistence/HdWallpaperExtension.h"
#include "app/common/MPConstants.h"
#include "engine/core/log.h"
#include "engine/storage/json_mapping.h"
#include "engine/storage/player_prefs.h"

HDWallpaperList DailySaves::Load() {
  HDWallpaperList list;
  std::string stored = engine::PlayerPrefs::GetString(MPConstants::DailySaves);
  if (stored.empty()) return list;
  std::optional<nlohmann::json> object = engine::JsonMapping::ParseObject(stored, "DailySaves");
  if (!object) return list;
  auto records = object->find("HD_WALLPAPER");
  if (records == object->end() || !records->is_array()) {
    // The caller sees the same empty list as when nothing is stored, so the next successful Add
    // replaces the stored text.
    engine::Log::Warning("[Json] DailySaves: member \"HD_WALLPAPER\" is not an array; keeping none");
    return list;
  }
  for (const nlohmann::json& record : *records) {
    // Entries that are not objects are dropped: [{...}, 5] loads as one record.
    if (record.is_object()) list.push_back(std::make_shared<HDWallpaper>(HDWallpaper::FromJson(record)));
  }
  return list;
}

void DailySaves::Save(const HDWallpaperList& list) {
  nlohmann::json records = nlohmann::json::array();
  for (const HDWallpaperPtr& item : list) {
    if (item) records.push_back(item->ToJson());
  }
  engine::PlayerPrefs::SetString(MPConstants::DailySaves,
                                 engine::JsonMapping::Write(nlohmann::json{{"HD_WALLPAPER", std::move(records)}}));
}

bool DailySaves::Add(const HDWallpaper& wallpaper) {
  HDWallpaperList list = Load();
  if (!HdWallpaperExtension::AddItem(list, std::make_shared<HDWallpaper>(wallpaper))) return false;
  Save(list);
  return true;
}
