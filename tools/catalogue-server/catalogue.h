#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace catalogue {

// A catalogue folder (docs/catalogue-format.md), read and checked once, answering the
// game's query words with the JSON the game reads. File references become absolute
// addresses under a base address given per answer.
class Catalogue {
 public:
  Catalogue() = default;
  Catalogue(Catalogue&&) = default;
  Catalogue& operator=(Catalogue&&) = default;
  Catalogue(const Catalogue&) = delete;  // the id index points into the lists
  Catalogue& operator=(const Catalogue&) = delete;

  // Reads folder/catalogue.json; nullopt with error filled when it is not valid.
  static std::optional<Catalogue> Load(const std::string& folder, std::string& error);

  // The answer to a query word ("cat_list", "cat_id=12", ...), or nullopt for an unknown
  // query. fileBase is the address that file references are appended to
  // ("https://127.0.0.1:8443/catalogue/files/").
  std::optional<std::string> Answer(std::string_view query, const std::string& fileBase) const;

  // Every query word that has an answer of its own: the fixed words and one
  // "cat_id=<cid>" (or story_/freestyle_) per category. A category query naming no
  // category answers an empty list.
  std::vector<std::string> QueryWords() const;
  // Decodes %XX escapes (a category id the game escaped).
  static std::string PercentDecode(std::string_view text);

  // Whether subfolder/name is a servable file reference.
  static bool IsValidReference(std::string_view reference);
  const std::string& Folder() const { return folder; }

 private:
  struct Kind {
    nlohmann::json categories = nlohmann::json::array();  // as read, checked
    std::vector<std::string> latest;                     // artwork ids
  };

  nlohmann::json CategoryRecord(const nlohmann::json& category, const std::string& fileBase) const;
  nlohmann::json ArtworkRecord(const nlohmann::json& artwork, const nlohmann::json& category,
                               const std::string& fileBase) const;
  nlohmann::json LatestOf(const Kind& kind, const std::string& fileBase) const;
  nlohmann::json ArtworksOf(const Kind& kind, std::string_view categoryId, const std::string& fileBase) const;
  nlohmann::json Daily(const std::string& fileBase) const;

  std::string folder;
  Kind basic, story, freestyle;
  nlohmann::json daily = nlohmann::json::array();
  // Artwork id -> (artwork, its category), across all kinds.
  std::map<std::string, std::pair<const nlohmann::json*, const nlohmann::json*>, std::less<>> artworksById;
};

}  // namespace catalogue
