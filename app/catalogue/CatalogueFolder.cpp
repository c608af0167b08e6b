/*
 * Loads a catalogue index, checks it, and answers queries and file reads from it. Load runs
 * ReadKind for the three kinds, which fills their lists and the shared id index, then checks the
 * ids named by the lists that refer to artworks. Answer picks a list by query word and builds its
 * records through ArtworkRecord and CategoryRecord. These builders look up ids and members without
 * testing them again, so a check dropped from loading would surface as an exception or a bad
 * record there.
 */
#include "app/catalogue/CatalogueFolder.h"

#include <set>

#include "engine/storage/atomic_file.h"

namespace {

using Json = nlohmann::json;

// The largest catalogue index and the largest file read (the request service refuses
// pictures above a megabyte anyway; SVG files stay well under this).
constexpr size_t kMaxIndexBytes = 16u << 20;
constexpr size_t kMaxFileBytes = 32u << 20;

// At most 18 digits, so the number fits a signed 64-bit integer. Ids are still compared as text:
// "7" and "007" are two different ids.
bool IsDigits(const std::string& text) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A member of another type reads as empty, like a missing one. An id written as the number 12
// instead of "12" therefore fails the digit check.
std::string StringMember(const Json& object, const char* name) {
  if (!object.is_object()) return {};
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Required references present and every reference valid.
bool CheckReferences(const Json& object, std::initializer_list<std::pair<const char*, bool>> references,
                     const std::string& where, std::string& error) {
  for (auto [name, required] : references) {
    auto it = object.find(name);
    // An empty string counts as missing. A null or a number does not: it goes on to the next test
    // and is refused even for an optional reference.
    if (it == object.end() || (it->is_string() && it->get<std::string>().empty())) {
      if (required) {
        error = where + ": missing \"" + name + "\"";
        return false;
      }
      continue;
    }
    if (!it->is_string() || !CatalogueFolder::IsValidReference(it->get<std::string>())) {
      error = where + ": \"" + name + "\" is not a valid file reference";
      return false;
    }
  }
  return true;
}

// "thumbs/a.png" gives "a.png". Without a slash, npos + 1 wraps to 0 and the whole text comes
// back.
std::string FileName(const std::string& reference) { return reference.substr(reference.find('/') + 1); }

}  // namespace

// A percent sign without two hex digits after it is copied unchanged, so decoding cannot fail:
// "%31%32" gives "12" while "%4" stays "%4". A plus sign is not turned into a space.
std::string CatalogueFolder::PercentDecode(std::string_view text) {
  auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: in "%41" the sign is at 0 and 0 + 2 < 3 holds, giving
    // 4 * 16 + 1 = 65, the letter A.
    if (text[i] == '%' && i + 2 < text.size()) {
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

bool CatalogueFolder::IsValidReference(std::string_view reference) {
  static const std::set<std::string, std::less<>> kSubfolders = {"svg", "pictures", "thumbs", "icons"};
  size_t slash = reference.find('/');
  if (slash == std::string_view::npos || !kSubfolders.contains(reference.substr(0, slash))) return false;
  std::string_view name = reference.substr(slash + 1);
  // Refusing a leading dot rules out ".." as well as hidden names. The character list below has no
  // slash, so a reference stays exactly one folder deep.
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

// Fills kind from doc[name] and adds its artworks to the shared index. The thumbs map comes from
// the caller because thumbnail names must be unique across all kinds. On false, kind and the index
// may be partly filled, so the caller must discard the object.
bool CatalogueFolder::ReadKind(Json& doc, const char* name, Kind& kind, std::map<std::string, int>& thumbs,
                                 std::string& error) {
  auto node = doc.find(name);
  if (node == doc.end() || !node->is_object() || !node->contains("categories") || !(*node)["categories"].is_array()) {
    error = std::string("catalogue.json: \"") + name + "\" needs a \"categories\" array";
    return false;
  }
  // Moved into its final place before the loop, because artworksById stores the addresses of these
  // elements. Adding to or replacing the arrays later would leave those pointers dangling; moving
  // the whole CatalogueFolder does not, since the elements stay where they are on the heap.
  kind.categories = std::move((*node)["categories"]);
  std::set<std::string> cids;
  for (const Json& category : kind.categories) {
    std::string cid = StringMember(category, "cid");
    std::string where = std::string(name) + " category " + cid;
    // The set is local to this call, so two kinds may use the same cid. Artwork ids are checked
    // against the shared index instead and may not repeat between kinds. A category that is not an
    // object has an empty cid and is refused here too.
    if (!IsDigits(cid) || !cids.insert(cid).second) {
      error = std::string(name) + ": every category needs a unique \"cid\" of digits";
      return false;
    }
    if (!category.contains("category_name") || !category["category_name"].is_string() ||
        !category.contains("artworks") || !category["artworks"].is_array()) {
      error = where + ": needs \"category_name\" and an \"artworks\" array";
      return false;
    }
    if (!CheckReferences(category, {{"category_image", false}, {"category_image_thumb", false}}, where, error))
      return false;
    for (const Json& artwork : category["artworks"]) {
      std::string id = StringMember(artwork, "id");
      std::string artWhere = where + " artwork " + id;
      if (!IsDigits(id) || artworksById.contains(id)) {
        error = where + ": every artwork needs an \"id\" of digits, unique in the catalogue";
        return false;
      }
      if (!CheckReferences(artwork,
                           {{"wallpaper_image", true}, {"non_color_wallpaper_image", true}, {"wallpaper_image_thumb", true}},
                           artWhere, error))
        return false;
      // Compared without the subfolder, so "thumbs/a.png" and "icons/a.png" clash. The count goes
      // up after the comparison: the first use sees 0, a second sees 1 and fails.
      if (thumbs[FileName(StringMember(artwork, "wallpaper_image_thumb"))]++ > 0) {
        error = artWhere + ": thumbnail names must be unique";
        return false;
      }
      if (artwork.contains("image_order") && !artwork["image_order"].is_number_integer()) {
        error = artWhere + ": \"image_order\" must be an integer";
        return false;
      }
      // Both pointers refer to elements of kind.categories, reached by reference in the loops; a
      // copied loop variable would be gone after its turn.
      artworksById[id] = {&artwork, &category};
    }
  }
  if (auto latest = node->find("latest"); latest != node->end()) {
    if (!latest->is_array()) {
      error = std::string(name) + ": \"latest\" must be an array of artwork ids";
      return false;
    }
    // An entry that is not a string becomes "", which no artwork has as its id, so Load refuses it
    // in the lists it checks.
    for (const Json& id : *latest) kind.latest.push_back(id.is_string() ? id.get<std::string>() : "");
  } else {
    // With no "latest" member the list is all the kind's artworks, in file order.
    for (const Json& category : kind.categories)
      for (const Json& artwork : category["artworks"]) kind.latest.push_back(StringMember(artwork, "id"));
  }
  return true;
}

// Stops at the first problem and describes it in error. On success error is not touched, so
// callers should go by the returned optional.
std::optional<CatalogueFolder> CatalogueFolder::Load(const std::string& folder, std::string& error) {
  engine::FileReadResult index = engine::AtomicFile::Read(folder + "/catalogue.json", kMaxIndexBytes);
  if (!index.Ok()) {
    error = "cannot read " + folder + "/catalogue.json (" + engine::FileErrorName(index.error) + ")";
    return std::nullopt;
  }
  Json doc = Json::parse(index.content, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = folder + "/catalogue.json is not a JSON object";
    return std::nullopt;
  }
  if (!doc.contains("format") || !doc["format"].is_number_integer() || doc["format"].get<long long>() != 1) {
    error = "catalogue.json: \"format\" must be 1";
    return std::nullopt;
  }
  std::optional<CatalogueFolder> result(std::in_place);
  CatalogueFolder& cat = *result;
  cat.folder = folder;
  std::map<std::string, int> thumbs;
  // All kinds must be read before the checks below, since a "latest" or "daily" entry may name an
  // artwork of any kind.
  if (!cat.ReadKind(doc, "basic", cat.basic, thumbs, error) || !cat.ReadKind(doc, "story", cat.story, thumbs, error) ||
      !cat.ReadKind(doc, "freestyle", cat.freestyle, thumbs, error))
    return std::nullopt;
  // These are the two kinds whose list LatestOf is asked for, and it looks ids up with at(), which
  // throws on an unknown one.
  for (const Kind* kind : {&cat.basic, &cat.freestyle})
    for (const std::string& id : kind->latest)
      if (!cat.artworksById.contains(id)) {
        error = "a \"latest\" list names an unknown artwork id \"" + id + "\"";
        return std::nullopt;
      }
  // Optional: without it daily stays an empty array. The entries are checked while still in doc
  // and moved out afterwards.
  if (auto found = doc.find("daily"); found != doc.end()) {
    if (!found->is_array()) {
      error = "\"daily\" must be an array";
      return std::nullopt;
    }
    for (const Json& entry : *found)
      if (!cat.artworksById.contains(StringMember(entry, "id"))) {
        error = "\"daily\" names an unknown artwork id \"" + StringMember(entry, "id") + "\"";
        return std::nullopt;
      }
    cat.daily = std::move(*found);
  }
  return result;
}

// A missing thumbnail falls back to the full image. An empty reference stays empty instead of
// becoming the bare base address, which would look like a real file. The artwork count is sent as
// text.
CatalogueFolder::Json CatalogueFolder::CategoryRecord(const Json& category, const std::string& fileBase) const {
  auto address = [&](const std::string& ref) { return ref.empty() ? ref : fileBase + ref; };
  std::string image = StringMember(category, "category_image");
  std::string thumb = StringMember(category, "category_image_thumb");
  if (thumb.empty()) thumb = image;
  return Json{{"cid", StringMember(category, "cid")},
              {"category_name", StringMember(category, "category_name")},
              {"category_description", StringMember(category, "category_description")},
              {"category_image", address(image)},
              {"category_image_thumb", address(thumb)},
              {"total_wallpaper", std::to_string(category["artworks"].size())}};
}

// The category's id is sent as both "cat_id" and "cid", and its name and images are repeated in
// the record. "image_order" stays a number, 0 when absent, unlike the other members, which are
// text.
CatalogueFolder::Json CatalogueFolder::ArtworkRecord(const Json& artwork, const Json& category,
                                                         const std::string& fileBase) const {
  Json cat = CategoryRecord(category, fileBase);
  Json order = artwork.contains("image_order") ? artwork["image_order"] : Json(0);
  return Json{{"id", StringMember(artwork, "id")},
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

CatalogueFolder::Json CatalogueFolder::LatestOf(const Kind& kind, const std::string& fileBase) const {
  Json list = Json::array();
  for (const std::string& id : kind.latest) {
    auto [artwork, category] = artworksById.at(id);
    list.push_back(ArtworkRecord(*artwork, *category, fileBase));
  }
  return list;
}

// Cids are unique within a kind, so at most one category matches; no match gives an empty array,
// not an error.
CatalogueFolder::Json CatalogueFolder::ArtworksOf(const Kind& kind, std::string_view categoryId,
                                                      const std::string& fileBase) const {
  Json list = Json::array();
  for (const Json& category : kind.categories)
    if (StringMember(category, "cid") == categoryId)
      for (const Json& artwork : category["artworks"]) list.push_back(ArtworkRecord(artwork, category, fileBase));
  return list;
}

CatalogueFolder::Json CatalogueFolder::Daily(const std::string& fileBase) const {
  Json list = Json::array();
  for (const Json& entry : daily) {
    auto [artwork, category] = artworksById.at(StringMember(entry, "id"));
    Json record = ArtworkRecord(*artwork, *category, fileBase);
    // The daily entry's own date replaces the artwork's; an entry without one keeps the artwork's
    // date.
    if (std::string date = StringMember(entry, "image_date"); !date.empty()) record["image_date"] = date;
    list.push_back(std::move(record));
  }
  return list;
}

std::vector<std::string> CatalogueFolder::QueryWords() const {
  std::vector<std::string> words = {"cat_list", "story_cat_list", "freestyle_cat_list", "latest", "freestyle",
                                    "latest_daily"};
  // Cids are plain digits, so these words need no escaping to be used as queries.
  for (auto [prefix, kind] : {std::pair<const char*, const Kind*>{"cat_id=", &basic}, {"story_cat_id=", &story},
                              {"freestyle_cat_id=", &freestyle}})
    for (const Json& category : kind->categories) words.push_back(prefix + StringMember(category, "cid"));
  return words;
}

std::optional<std::string> CatalogueFolder::Answer(std::string_view query, const std::string& fileBase) const {
  auto categories = [&](const Kind& kind) {
    Json out = Json::array();
    for (const Json& category : kind.categories) out.push_back(CategoryRecord(category, fileBase));
    return out;
  };
  // nullopt means the query has another prefix, while an empty list is a real answer. The id is
  // decoded first, so "cat_id=%31%32" finds category "12". No prefix here begins with another, so
  // the order of the tests does not matter.
  auto byCategory = [&](std::string_view prefix, const Kind& kind) -> std::optional<Json> {
    if (!query.starts_with(prefix)) return std::nullopt;
    return ArtworksOf(kind, PercentDecode(query.substr(prefix.size())), fileBase);
  };
  Json list;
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
  return engine::JsonMapping::Write(Json{{"HD_WALLPAPER", std::move(list)}});
}

// The reference is checked before it is joined to the folder path. A refused reference and an
// unreadable file both give nullopt, so callers cannot tell them apart.
std::optional<std::string> CatalogueFolder::ReadFile(std::string_view reference) const {
  if (!IsValidReference(reference)) return std::nullopt;
  engine::FileReadResult file = engine::AtomicFile::Read(folder + "/" + std::string(reference), kMaxFileBytes);
  if (!file.Ok()) return std::nullopt;
  return std::move(file.content);
}
