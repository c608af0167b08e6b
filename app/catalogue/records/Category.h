#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/catalogue/records/AnswerReader.h"
#include "engine/core/event.h"
#include "engine/render/sprite.h"

// One category of a catalogue, as the server sends it (every member a string), with its
// icon once downloaded. Categories are shared (the lists, the cells that listen to
// OnIconChanged), so they travel as CategoryPtr.
class Category {
 public:
  // The icon: a sprite over the whole downloaded picture, pivot at the centre.
  using IconPicture = engine::Sprite;

  std::string cid;
  std::string category_name;
  std::string category_description;
  std::string category_image;
  std::string category_image_thumb;
  std::string total_wallpaper;

  // Raised when the icon is set.
  engine::Event<> OnIconChanged;

  const std::shared_ptr<IconPicture>& Icon() const { return icon; }
  void SetIcon(std::shared_ptr<IconPicture> value);

  // Missing members stay empty, unknown members are ignored, a member of the wrong type
  // stays empty with a warning.
  static std::shared_ptr<Category> FromJson(const nlohmann::json& object);
  // The same reading in one pass over a whole answer (AnswerReader).
  static const AnswerReader::Layout& ReaderLayout();
  static std::shared_ptr<Category> FromValues(AnswerReader::Values& values);

 private:
  std::shared_ptr<IconPicture> icon;
};

using CategoryPtr = std::shared_ptr<Category>;
using CategoryList = std::vector<CategoryPtr>;
