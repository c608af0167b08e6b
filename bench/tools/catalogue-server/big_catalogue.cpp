/*
 * Multiplies a small bundled catalogue into one of any requested size. Make gathers the basic
 * artworks into one list and walks it round and round, giving each copy its own id, description
 * and link names. The subfolders are created first because the links are placed inside them. The
 * new categories then replace the basic ones in a copy of the bundled document, which is written
 * last.
 */
#include "bench/tools/catalogue-server/big_catalogue.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace servebench {
namespace fs = std::filesystem;
using nlohmann::json;

std::string BigCatalogue::Source() { return std::string(NUMBRUSH_SOURCE_DIR) + "/assets/catalogue"; }

bool BigCatalogue::Make(const std::string& folder, int artworks, int perCategory, std::string& error) {
  // With exceptions turned off, a missing or malformed file parses to a discarded value, so the
  // is_object check covers both.
  json source = json::parse(std::ifstream(Source() + "/catalogue.json"), nullptr, false);
  if (!source.is_object()) {
    error = "cannot read " + Source() + "/catalogue.json";
    return false;
  }
  std::vector<json> originals;
  for (const json& category : source["basic"]["categories"])
    for (const json& artwork : category["artworks"]) originals.push_back(artwork);
  // An empty list would also make the modulo by its size below divide by zero.
  if (originals.empty()) {
    error = "the bundled catalogue has no basic artworks";
    return false;
  }
  std::error_code ec;
  for (const char* sub : {"svg", "pictures", "thumbs", "icons"}) {
    fs::create_directories(fs::path(folder) / sub, ec);
    // The stories and free drawings keep their bundled names.
    for (const auto& entry : fs::directory_iterator(fs::path(Source()) / sub, ec))
      fs::create_symlink(entry.path(), fs::path(folder) / sub / entry.path().filename(), ec);
  }
  // A reference under a new name, linked to the bundled file.
  auto link = [&](const std::string& reference, const std::string& newName) {
    // The new name keeps the folder and extension: "svg/cat.svg" renamed to "art-100000" becomes
    // "svg/art-100000.svg".
    std::string sub = reference.substr(0, reference.find('/'));
    std::string extension = fs::path(reference).extension().string();
    std::string renamed = sub + "/" + newName + extension;
    fs::create_symlink(fs::path(Source()) / reference, fs::path(folder) / renamed, ec);
    return renamed;
  };
  json doc = source;
  json categories = json::array();
  std::string icon = source["basic"]["categories"][0].value("category_image", "");
  for (int i = 0; i < artworks; ++i) {
    // Index 0 opens the first category, so categories.back() below is valid from the start.
    // perCategory must not be zero. With 200, artwork 200 opens category 1001.
    if (i % perCategory == 0) {
      int cid = 1000 + i / perCategory;
      json category = {{"cid", std::to_string(cid)},
                       {"category_name", "Category " + std::to_string(cid)},
                       {"category_description", "Artworks " + std::to_string(i + 1) + " and on"},
                       {"artworks", json::array()}};
      if (!icon.empty()) category["category_image"] = link(icon, "category-" + std::to_string(cid));
      categories.push_back(std::move(category));
    }
    // Wraps round the list: with 7 originals, artwork 9 copies original 2.
    const json& original = originals[static_cast<size_t>(i) % originals.size()];
    std::string name = "art-" + std::to_string(100000 + i);
    json artwork = original;
    artwork["id"] = std::to_string(100000 + i);
    artwork["image_description"] = original.value("image_description", "") + " #" + std::to_string(i);
    for (const char* member : {"wallpaper_image", "non_color_wallpaper_image", "wallpaper_image_thumb"})
      artwork[member] = link(original[member].get<std::string>(), name);
    categories.back()["artworks"].push_back(std::move(artwork));
  }
  doc["basic"]["categories"] = std::move(categories);
  doc["basic"].erase("latest");  // every basic artwork, newest first by position
  doc.erase("daily");
  // The temporary stream closes at the end of this statement, so the file is flushed before Make
  // returns.
  std::ofstream(fs::path(folder) / "catalogue.json") << doc.dump(1);
  return true;
}

}  // namespace servebench
