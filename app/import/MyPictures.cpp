/*
 * Keeps the player's imported pictures as files plus a JSON list, which is read from disk again on
 * every query instead of being cached. Keep finds a free name, writes the artwork files, then the
 * list, and last copies the artwork to where it is played from. Remove goes the other way: the
 * list first, then the files. Both raise OnChanged only once the list is written. The name
 * NAME.svg ties it all together, since its stem gives the preview path, the thumb path and the
 * record's id.
 */
#include "app/import/MyPictures.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/artwork-maker/artwork_outputs.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"

namespace {

constexpr const char* kListName = "pictures.json";
constexpr const char* kOwnPrefix = "file:///";

std::string ListPath() { return MyPictures::Folder() + "/" + kListName; }

std::string Stem(const std::string& file) { return std::filesystem::path(file).stem().string(); }

std::string Now() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Rewrites the whole list in the order given, so callers must pass every picture they want to
// keep.
bool WriteList(const std::vector<MyPictures::Picture>& pictures) {
  nlohmann::json list = nlohmann::json::array();
  for (const MyPictures::Picture& p : pictures)
    list.push_back({{"file", p.file}, {"name", p.name}, {"kind", p.kind}, {"detail", p.detail}, {"date", p.date},
                    {"regions", p.regions}});
  return engine::AtomicFile::Write(ListPath(), list.dump(1) + "\n") == engine::FileError::None;
}

// Best effort: the results are ignored, so a file that is already gone does not stop the others
// from being removed.
void RemoveFiles(const std::string& file) {
  std::string stem = Stem(file);
  engine::AtomicFile::Remove(MyPictures::Folder() + "/svg/" + file);
  engine::AtomicFile::Remove(MyPictures::PreviewPath(file));
  engine::AtomicFile::Remove(MyPictures::ThumbPath(file));
}

}  // namespace

HDWallpaperPtr MyPictures::Picture::Record() const {
  auto record = std::make_shared<HDWallpaper>();
  record->id = "my-" + Stem(file);
  record->wallpaper_image = kOwnPrefix + file;  // filename() is its last segment
  record->image_description = name;
  record->category_name = kCategoryName;
  record->image_date = date;
  return record;
}

std::string MyPictures::Folder() { return engine::Application::DataPath() + "/my-pictures"; }

std::string MyPictures::PreviewPath(const std::string& file) { return Folder() + "/pictures/" + Stem(file) + ".png"; }

std::string MyPictures::ThumbPath(const std::string& file) { return Folder() + "/thumbs/" + Stem(file) + ".png"; }

bool MyPictures::IsOwn(const HDWallpaper& record) {
  // rfind from position 0 can match only at the start, so this is a "starts with" test.
  return record.wallpaper_image.rfind(kOwnPrefix, 0) == 0 && record.category_name == kCategoryName;
}

std::vector<MyPictures::Picture> MyPictures::List() {
  std::vector<Picture> pictures;
  if (!engine::AtomicFile::Exists(ListPath())) return pictures;
  engine::FileReadResult text = engine::AtomicFile::Read(ListPath(), 4u << 20);
  if (!text.Ok()) return pictures;
  // With exceptions off, broken JSON gives a discarded value, which is not an array and so ends in
  // the warning below.
  nlohmann::json list = nlohmann::json::parse(text.content, nullptr, false);
  if (!list.is_array()) {
    engine::Log::Warning("[MyPictures] " + ListPath() + " is damaged; the list starts empty");
    return pictures;
  }
  for (const nlohmann::json& item : list) {
    if (!item.is_object()) continue;
    Picture p;
    p.file = item.value("file", "");
    p.name = item.value("name", "");
    p.kind = item.value("kind", "");
    p.detail = item.value("detail", "");
    p.date = item.value("date", "");
    p.regions = item.value("regions", 0);
    // These names are joined into paths, so an entry with an unusable one is skipped. The next
    // Keep or Remove writes the list without it.
    if (HdWallpaperExtension::CheckFileName(p.file)) pictures.push_back(std::move(p));
  }
  return pictures;
}

std::optional<MyPictures::Picture> MyPictures::Find(const std::string& file) {
  // The list is a temporary that lives until the loop ends, so the match can be moved out of it.
  for (Picture& p : List())
    if (p.file == file) return std::move(p);
  return std::nullopt;
}

std::optional<MyPictures::Picture> MyPictures::Keep(const ArtworkImport::Outcome& outcome, const std::string& sourceName,
                                                    std::string& error) {
  if (!outcome.ok) {
    error = outcome.message;
    return std::nullopt;
  }
  std::vector<Picture> pictures = List();
  std::string base = artwork::ArtworkOutputs::SafeName("my-" + Stem(sourceName));
  // Three characters or fewer is no more than the length of "my-", so a fixed name stands in.
  if (base.size() <= 3) base = "my-picture";
  // The cut comes before numbering, so the suffix added below is never cut off.
  base = base.substr(0, 80);
  std::string stem = base;
  // A name of its own: not in the list, nor left by anything else in the data folder.
  for (int n = 2;; ++n) {
    bool used = engine::AtomicFile::Exists(Folder() + "/svg/" + stem + ".svg") ||
                SVG::Utils::FileExist(HdWallpaperExtension::PlayerName(stem + ".svg", false));
    for (const Picture& p : pictures) used = used || p.file == stem + ".svg";
    if (!used) break;
    stem = base + "-" + std::to_string(n);
  }
  std::error_code ignored;
  // A failure here is not reported by itself; the Write that follows decides whether the import
  // goes on.
  std::filesystem::create_directories(Folder(), ignored);
  auto files = artwork::ArtworkOutputs::Write(outcome.document, Folder(), stem, error);
  if (!files) return std::nullopt;
  Picture picture;
  picture.file = stem + ".svg";
  // The shown name keeps the source's own spelling, without the prefix or number of the file name.
  picture.name = Stem(sourceName);
  picture.kind = outcome.kind == ArtworkImport::Kind::Photo ? "photo" : "svg";
  picture.detail = outcome.kind == ArtworkImport::Kind::Photo ? ArtworkImport::DetailName(outcome.detail) : "";
  picture.date = Now();
  picture.regions = outcome.regions;
  // Inserting at the front is what keeps the list newest first.
  pictures.insert(pictures.begin(), picture);
  if (!WriteList(pictures)) {
    RemoveFiles(picture.file);
    error = "cannot write " + ListPath();
    return std::nullopt;
  }
  // The picture is already kept at this point, so a failure is only logged. PrepareToPlay can be
  // called again later, as it skips what is already in place.
  std::string ready = PrepareToPlay(picture);
  if (!ready.empty()) engine::Log::Warning("[MyPictures] " + ready);
  // Counted before the event, so a listener that reads Generation() sees the new value.
  ++generation;
  OnChanged.Raise();
  return picture;
}

bool MyPictures::Remove(const std::string& file) {
  std::vector<Picture> pictures = List();
  auto at = std::find_if(pictures.begin(), pictures.end(), [&](const Picture& p) { return p.file == file; });
  if (at == pictures.end()) return false;
  pictures.erase(at);
  // Files go only after the list is written: if that fails, the entry still has everything it
  // points to.
  if (!WriteList(pictures)) return false;
  RemoveFiles(file);
  // The numbered mode and freestyle each have their own save and preview.
  for (bool freestyle : {false, true}) {
    SVG::Utils::DeleteSave(HdWallpaperExtension::PlayerName(file, freestyle));
    std::string preview = freestyle ? HdWallpaperExtension::FreestyleLocalPath(file, true)
                                    : HdWallpaperExtension::LocalPath(file, true);
    if (!preview.empty()) engine::AtomicFile::Remove(preview);
  }
  // This is the playing copy made by PrepareToPlay, apart from the one in svg/.
  std::string source = HdWallpaperExtension::LocalPath(file, false);
  if (!source.empty()) engine::AtomicFile::Remove(source);
  ++generation;
  OnChanged.Raise();
  return true;
}

std::string MyPictures::PrepareToPlay(const Picture& picture) {
  // The uncoloured preview where the gallery's cells look for an artwork's preview.
  std::string cell = HdWallpaperExtension::LocalPath(picture.file, true);
  // The preview is optional: a failed read or write here does not change the returned result.
  if (!cell.empty() && !engine::AtomicFile::Exists(cell)) {
    engine::FileReadResult png = engine::AtomicFile::Read(PreviewPath(picture.file));
    if (png.Ok()) (void)engine::AtomicFile::Write(cell, png.content);
  }
  std::string path = HdWallpaperExtension::LocalPath(picture.file, false);
  if (path.empty()) return "unusable artwork file name '" + picture.file + "'";
  // A file already there counts as ready; its content is not compared with the kept artwork.
  if (engine::AtomicFile::Exists(path)) return {};
  engine::FileReadResult text = engine::AtomicFile::Read(Folder() + "/svg/" + picture.file);
  if (!text.Ok()) return "cannot read " + picture.file + " (" + engine::FileErrorName(text.error) + ")";
  if (SVG::Utils::SaveFile(path, text.content) != engine::FileError::None)
    return "cannot store " + picture.file + " where the coloring part reads it";
  return {};
}
