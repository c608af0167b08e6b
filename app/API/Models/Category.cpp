/*
 * Fills a category from one JSON record; the icon is not part of the record and arrives later
 * through SetIcon.
 */
#include "app/API/Models/Category.h"

#include <nlohmann/json.hpp>

#include "engine/storage/json_mapping.h"

// Stores the icon before raising the event, so a listener that reads it sees the new one. Setting
// the same picture again raises it too.
void Category::SetIcon(std::shared_ptr<IconPicture> value) {
  icon = std::move(value);
  OnIconChanged.Raise();
}

std::shared_ptr<Category> Category::FromJson(const nlohmann::json& object) {
  auto category = std::make_shared<Category>();
  using engine::JsonMapping;
  JsonMapping::Read(object, "cid", category->cid, "Category");
  JsonMapping::Read(object, "category_name", category->category_name, "Category");
  JsonMapping::Read(object, "category_description", category->category_description, "Category");
  JsonMapping::Read(object, "category_image", category->category_image, "Category");
  JsonMapping::Read(object, "category_image_thumb", category->category_image_thumb, "Category");
  JsonMapping::Read(object, "total_wallpaper", category->total_wallpaper, "Category");
  return category;
}
