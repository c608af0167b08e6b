#include "app/catalogue/records/Category.h"

#include <nlohmann/json.hpp>

#include "engine/storage/json_mapping.h"

void Category::SetIcon(std::shared_ptr<IconPicture> value) {
  icon = std::move(value);
  OnIconChanged.Raise();
}

namespace {

constexpr std::string_view kContext = "Category";

// Every member (all text) with its JSON name, the member's own name.
const AnswerReader::TextMember<Category> kTextFields[] = {
    {"cid", &Category::cid},
    {"category_name", &Category::category_name},
    {"category_description", &Category::category_description},
    {"category_image", &Category::category_image},
    {"category_image_thumb", &Category::category_image_thumb},
    {"total_wallpaper", &Category::total_wallpaper},
};
const auto kTextNames = AnswerReader::Names(kTextFields);

}  // namespace

std::shared_ptr<Category> Category::FromJson(const nlohmann::json& object) {
  auto category = std::make_shared<Category>();
  for (const auto& [name, field] : kTextFields) engine::JsonMapping::Read(object, name, (*category).*field, kContext);
  return category;
}

const AnswerReader::Layout& Category::ReaderLayout() {
  static const AnswerReader::Layout layout{kTextNames, {}, kContext};
  return layout;
}

std::shared_ptr<Category> Category::FromValues(AnswerReader::Values& values) {
  auto category = std::make_shared<Category>();
  AnswerReader::Take(values, kTextFields, *category);
  return category;
}
