#include "app/API/Models/CategoryListResponse.h"

#include <nlohmann/json.hpp>

std::optional<CategoryListResponse> CategoryListResponse::Parse(std::string_view text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto list = doc.find("HD_WALLPAPER");
  if (list == doc.end() || !list->is_array()) return std::nullopt;
  CategoryListResponse response;
  for (const nlohmann::json& record : *list) {
    if (!record.is_object()) return std::nullopt;
    response.HD_WALLPAPER.push_back(Category::FromJson(record));
  }
  return response;
}
