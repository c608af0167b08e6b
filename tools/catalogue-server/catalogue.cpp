/*
 * Reads catalogue.json into memory, checks it strictly and renders the JSON text for each query
 * word. Load fills three kinds of category lists, an index from artwork id to its records and the
 * daily list; one broken record refuses the whole folder. The answering methods rely on those
 * checks and look ids up without testing them again. Answer picks the list for a query, and the
 * record methods put fileBase before the stored references. The index points into the category
 * arrays, so these must not change after Load.
 */
#include "tools/catalogue-server/catalogue.h"

#include <fstream>
#include <set>
#include <sstream>

namespace catalogue {
namespace {

using nlohmann::json;

// The std::less<> comparison lets contains take a string_view without building a string.
const std::set<std::string, std::less<>> kSubfolders = {"svg", "pictures", "thumbs", "icons"};

bool IsDigits(const std::string& text) {
  // Up to 18 digits fit a signed 64-bit integer, which 19 nines would not. Empty text is not a
  // number either.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A member of another type reads like a missing one, so an id written as 12 without quotes comes
// back empty and is refused by the IsDigits test in Load.
std::string StringMember(const json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Checks one record's members: required strings present, references valid.
bool CheckReferences(const json& object, std::initializer_list<std::pair<const char*, bool>> references,
                     const std::string& where, std::string& error) {
  // An empty string counts as absent, which passes for an optional name and fails for a required
  // one. A member that is present must be a valid reference even where it is optional.
  for (auto [name, required] : references) {
    auto it = object.find(name);
    if (it == object.end() || (it->is_string() && it->get<std::string>().empty())) {
      if (required) {
        error = where + ": missing \"" + name + "\"";
        return false;
      }
      continue;
    }
    if (!it->is_string() || !Catalogue::IsValidReference(it->get<std::string>())) {
      error = where + ": \"" + name + "\" is not a valid file reference";
      return false;
    }
  }
  return true;
}

// "thumbs/a.png" gives "a.png". Without a slash, find returns npos, npos + 1 wraps to 0 and the
// whole text comes back.
std::string FileName(const std::string& reference) { return reference.substr(reference.find('/') + 1); }

}  // namespace

// Replaces %XX by its byte and keeps a percent sign that has no two hex digits after it, so %41
// becomes A while %zz stays as it is. A plus sign is not turned into a space.
std::string Catalogue::PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
      int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Splits at the first slash and takes only a known subfolder with a plain name. A second slash is
// not an allowed character and a leading dot is refused, so the name cannot climb out of its
// subfolder: "svg/../x" fails on its first dot.
bool Catalogue::IsValidReference(std::string_view reference) {
  size_t slash = reference.find('/');
  if (slash == std::string_view::npos || !kSubfolders.contains(reference.substr(0, slash))) return false;
  std::string_view name = reference.substr(slash + 1);
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<Catalogue> Catalogue::Load(const std::string& folder, std::string& error) {
  std::ifstream in(folder + "/catalogue.json", std::ios::binary);
  if (!in) {
    error = "cannot read " + folder + "/catalogue.json";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off; bad syntax then gives a discarded value, which is
  // tested next.
  json doc = json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "catalogue.json is not a JSON object";
    return std::nullopt;
  }
  // A missing format reads as 0 and is refused like an unknown one.
  if (doc.value("format", 0) != 1) {
    error = "catalogue.json: \"format\" must be 1";
    return std::nullopt;
  }

  std::optional<Catalogue> result(std::in_place);
  Catalogue& cat = *result;
  cat.folder = folder;
  // Declared outside the loop: thumbnail names must differ across all three kinds, not just within
  // one.
  std::set<std::string> thumbs;
  for (auto [kindName, kind] : {std::pair<const char*, Kind*>{"basic", &cat.basic}, {"story", &cat.story},
                                {"freestyle", &cat.freestyle}}) {
    auto node = doc.find(kindName);
    if (node == doc.end() || !node->is_object() || !node->contains("categories") ||
        !(*node)["categories"].is_array()) {
      error = std::string("catalogue.json: \"") + kindName + "\" needs a \"categories\" array";
      return std::nullopt;
    }
    // Moved into the catalogue before its artworks are indexed, because the index stores the
    // addresses of these very records.
    kind->categories = std::move((*node)["categories"]);
    // Made anew for each kind, so basic and story may both have a category 1; the query prefix
    // tells them apart.
    std::set<std::string> cids;
    for (const json& category : kind->categories) {
      std::string cid = category.is_object() ? StringMember(category, "cid") : "";
      std::string where = std::string(kindName) + " category " + cid;
      if (!IsDigits(cid) || !cids.insert(cid).second) {
        error = std::string(kindName) + ": every category needs a unique \"cid\" of digits";
        return std::nullopt;
      }
      if (!category.contains("category_name") || !category["category_name"].is_string() ||
          !category.contains("artworks") || !category["artworks"].is_array()) {
        error = where + ": needs \"category_name\" and an \"artworks\" array";
        return std::nullopt;
      }
      if (!CheckReferences(category, {{"category_image", false}, {"category_image_thumb", false}}, where, error))
        return std::nullopt;
      for (const json& artwork : category["artworks"]) {
        std::string id = artwork.is_object() ? StringMember(artwork, "id") : "";
        std::string artWhere = where + " artwork " + id;
        // The index is shared by the three kinds, so an artwork id used in basic cannot appear
        // again in story or freestyle.
        if (!IsDigits(id) || cat.artworksById.contains(id)) {
          error = where + ": every artwork needs an \"id\" of digits, unique in the catalogue";
          return std::nullopt;
        }
        if (!CheckReferences(artwork,
                             {{"wallpaper_image", true}, {"non_color_wallpaper_image", true}, {"wallpaper_image_thumb", true}},
                             artWhere, error))
          return std::nullopt;
        // Only the part after the slash is compared, so "thumbs/a.png" and "pictures/a.png"
        // collide here.
        if (!thumbs.insert(FileName(StringMember(artwork, "wallpaper_image_thumb"))).second) {
          error = artWhere + ": thumbnail names must be unique";
          return std::nullopt;
        }
        if (artwork.contains("image_order") && !artwork["image_order"].is_number_integer()) {
          error = artWhere + ": \"image_order\" must be an integer";
          return std::nullopt;
        }
        // Both pointers lead into kind->categories. Moving the catalogue takes that storage along
        // and keeps them valid, while a member-wise copy would leave them pointing into the
        // original.
        cat.artworksById[id] = {&artwork, &category};
      }
    }
    if (auto latest = node->find("latest"); latest != node->end()) {
      if (!latest->is_array()) {
        error = std::string(kindName) + ": \"latest\" must be an array of artwork ids";
        return std::nullopt;
      }
      // An entry that is not a string becomes an empty id, which the index cannot hold, so the
      // check after this loop refuses it for basic and freestyle.
      for (const json& id : *latest) kind->latest.push_back(id.is_string() ? id.get<std::string>() : "");
    } else {
      // Without a "latest" list, the artworks of the kind count as latest, in the order of the
      // file.
      for (const json& category : kind->categories)
        for (const json& artwork : category["artworks"]) kind->latest.push_back(StringMember(artwork, "id"));
    }
  }
  // These are the two kinds whose latest lists Answer sends. LatestOf looks the ids up with at(),
  // which would throw on an unknown one.
  for (const Kind* kind : {&cat.basic, &cat.freestyle})
    for (const std::string& id : kind->latest)
      if (!cat.artworksById.contains(id)) {
        error = "a \"latest\" list names an unknown artwork id \"" + id + "\"";
        return std::nullopt;
      }
  if (auto daily = doc.find("daily"); daily != doc.end()) {
    if (!daily->is_array()) {
      error = "\"daily\" must be an array";
      return std::nullopt;
    }
    for (const json& entry : *daily) {
      std::string id = entry.is_object() ? StringMember(entry, "id") : "";
      // Daily also looks its ids up with at(), so an entry without a known id has to be refused
      // here.
      if (!cat.artworksById.contains(id)) {
        error = "\"daily\" names an unknown artwork id \"" + id + "\"";
        return std::nullopt;
      }
    }
    cat.daily = std::move(*daily);
  }
  return result;
}

json Catalogue::CategoryRecord(const json& category, const std::string& fileBase) const {
  // A missing reference stays empty instead of turning into the bare fileBase, which would look
  // like an address.
  auto address = [&](const std::string& ref) { return ref.empty() ? ref : fileBase + ref; };
  std::string image = StringMember(category, "category_image");
  std::string thumb = StringMember(category, "category_image_thumb");
  // A category without a thumbnail shows its full picture in that place.
  if (thumb.empty()) thumb = image;
  // Every value of this record is text, the count included: 12 artworks give "12".
  return json{{"cid", StringMember(category, "cid")},
              {"category_name", StringMember(category, "category_name")},
              {"category_description", StringMember(category, "category_description")},
              {"category_image", address(image)},
              {"category_image_thumb", address(thumb)},
              {"total_wallpaper", std::to_string(category["artworks"].size())}};
}

json Catalogue::ArtworkRecord(const json& artwork, const json& category, const std::string& fileBase) const {
  json cat = CategoryRecord(category, fileBase);
  // The order stays a JSON number, unlike the other members of the record, and is 0 when the
  // artwork has none.
  json order = artwork.contains("image_order") ? artwork["image_order"] : json(0);
  return json{{"id", StringMember(artwork, "id")},
              {"cat_id", cat["cid"]},
              {"wallpaper_image", fileBase + StringMember(artwork, "wallpaper_image")},
              {"non_color_wallpaper_image", fileBase + StringMember(artwork, "non_color_wallpaper_image")},
              {"wallpaper_image_thumb", fileBase + StringMember(artwork, "wallpaper_image_thumb")},
              {"image_description", StringMember(artwork, "image_description")},
              {"total_views", StringMember(artwork, "total_views")},
              {"cid", cat["cid"]},
              {"category_name", cat["category_name"]},
              {"category_image", cat["category_image"]},
              {"category_image_thumb", cat["category_image_thumb"]},
              {"image_date", StringMember(artwork, "image_date")},
              {"image_order", order}};
}

json Catalogue::LatestOf(const Kind& kind, const std::string& fileBase) const {
  json list = json::array();
  for (const std::string& id : kind.latest) {
    // Load has checked the ids of basic and freestyle, the kinds that Answer passes in; at() would
    // throw for an unchecked id.
    auto [artwork, category] = artworksById.at(id);
    list.push_back(ArtworkRecord(*artwork, *category, fileBase));
  }
  return list;
}

// An id that no category has gives an empty array, not an error.
json Catalogue::ArtworksOf(const Kind& kind, std::string_view categoryId, const std::string& fileBase) const {
  json list = json::array();
  for (const json& category : kind.categories)
    if (StringMember(category, "cid") == categoryId)
      for (const json& artwork : category["artworks"]) list.push_back(ArtworkRecord(artwork, category, fileBase));
  return list;
}

json Catalogue::Daily(const std::string& fileBase) const {
  json list = json::array();
  for (const json& entry : daily) {
    auto [artwork, category] = artworksById.at(StringMember(entry, "id"));
    json record = ArtworkRecord(*artwork, *category, fileBase);
    // A daily entry may carry its own date, which then replaces the artwork's; an empty or absent
    // one leaves the artwork's date in place.
    if (std::string date = StringMember(entry, "image_date"); !date.empty()) record["image_date"] = date;
    list.push_back(std::move(record));
  }
  return list;
}

// Lists the fixed words and one word per category. Each has to be a word that Answer knows, since
// AnswerSet::Build turns an unanswered one into an empty body.
std::vector<std::string> Catalogue::QueryWords() const {
  std::vector<std::string> words = {"cat_list", "story_cat_list", "freestyle_cat_list", "latest", "freestyle",
                                    "latest_daily"};
  for (auto [prefix, kind] : {std::pair<const char*, const Kind*>{"cat_id=", &basic}, {"story_cat_id=", &story},
                              {"freestyle_cat_id=", &freestyle}})
    for (const json& category : kind->categories) words.push_back(prefix + StringMember(category, "cid"));
  return words;
}

std::optional<std::string> Catalogue::Answer(std::string_view query, const std::string& fileBase) const {
  json list;
  auto categories = [&](const Kind& kind) {
    json out = json::array();
    for (const json& category : kind.categories) out.push_back(CategoryRecord(category, fileBase));
    return out;
  };
  auto byCategory = [&](std::string_view prefix, const Kind& kind) -> std::optional<json> {
    // The prefix is compared at the start of the query, so "cat_id=" does not match
    // "story_cat_id=5" and the order of the three tests below does not matter. Once a prefix fits,
    // the result is a list, perhaps an empty one, and the chain stops there.
    if (query.substr(0, prefix.size()) != prefix) return std::nullopt;
    return ArtworksOf(kind, PercentDecode(query.substr(prefix.size())), fileBase);
  };
  if (query == "cat_list") list = categories(basic);
  else if (query == "story_cat_list") list = categories(story);
  else if (query == "freestyle_cat_list") list = categories(freestyle);
  else if (query == "latest") list = LatestOf(basic, fileBase);
  else if (query == "freestyle") list = LatestOf(freestyle, fileBase);
  else if (query == "latest_daily") list = Daily(fileBase);
  else if (auto a = byCategory("cat_id=", basic)) list = std::move(*a);
  else if (auto s = byCategory("story_cat_id=", story)) list = std::move(*s);
  else if (auto f = byCategory("freestyle_cat_id=", freestyle)) list = std::move(*f);
  else return std::nullopt;
  return json{{"HD_WALLPAPER", std::move(list)}}.dump();
}

}  // namespace catalogue
