#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/json_mapping.h"

// A catalogue folder (docs/catalogue-format.md), read and checked once, answering the
// catalogue queries: the catalogue server serves its answers over HTTPS, and the game
// answers from the catalogue installed with it through the same reader, so both send
// the same records (same members, same order, file references turned into addresses
// under a base address). Files are read only through ReadFile,
// which takes nothing but a valid "<subfolder>/<name>" reference, so no answer reaches
// outside the folder.
class CatalogueFolder {
 public:
  CatalogueFolder() = default;
  CatalogueFolder(CatalogueFolder&&) = default;
  CatalogueFolder& operator=(CatalogueFolder&&) = default;
  CatalogueFolder(const CatalogueFolder&) = delete;  // the id index points into the lists
  CatalogueFolder& operator=(const CatalogueFolder&) = delete;

  // Reads folder/catalogue.json; nullopt with error filled (one line) when it is not valid.
  static std::optional<CatalogueFolder> Load(const std::string& folder, std::string& error);

  // The answer to a query ("cat_list", "cat_id=12", ...) as {"HD_WALLPAPER": [...]}, or
  // nullopt for an unknown query. fileBase is put before every file reference.
  std::optional<std::string> Answer(std::string_view query, const std::string& fileBase) const;
  // The bytes of a file reference ("thumbs/a.png"); nullopt when the reference is not a
  // valid one or the file cannot be read.
  std::optional<std::string> ReadFile(std::string_view reference) const;

  // Every query word that has an answer of its own: the fixed words and one
  // "cat_id=<cid>" (or story_/freestyle_) per category. A category query naming no
  // category answers an empty list.
  std::vector<std::string> QueryWords() const;
  // Decodes %XX escapes (a category id the request side escaped).
  static std::string PercentDecode(std::string_view text);

  // Whether reference is "<svg|pictures|thumbs|icons>/<name>" with a safe name.
  static bool IsValidReference(std::string_view reference);
  const std::string& Folder() const { return folder; }

 private:
  using Json = nlohmann::json;
  struct Kind {
    Json categories = Json::array();
    std::vector<std::string> latest;  // artwork ids
  };

  bool ReadKind(Json& doc, const char* name, Kind& kind, std::map<std::string, int>& thumbs, std::string& error);
  Json CategoryRecord(const Json& category, const std::string& fileBase) const;
  Json ArtworkRecord(const Json& artwork, const Json& category, const std::string& fileBase) const;
  Json LatestOf(const Kind& kind, const std::string& fileBase) const;
  Json ArtworksOf(const Kind& kind, std::string_view categoryId, const std::string& fileBase) const;
  Json Daily(const std::string& fileBase) const;

  std::string folder;
  Kind basic, story, freestyle;
  Json daily = Json::array();
  // Artwork id -> (artwork, its category), across all kinds.
  std::map<std::string, std::pair<const Json*, const Json*>, std::less<>> artworksById;
};
