/*
 * Writes a catalogue to disk as a tree of plain files that a static host can serve. Write makes
 * the folders, copies the picture files that pass the reference rule, and then writes the answers
 * taken from an AnswerSet. Files go through WriteFile, which also counts them. The first failure
 * ends the export and leaves what was already written in place.
 */
#include "tools/catalogue-server/catalogue_export.h"

#include <filesystem>
#include <fstream>

#include "tools/catalogue-server/catalogue.h"

namespace catalogue {
namespace {

namespace fs = std::filesystem;

// Written beside its place and renamed in, so a host serving an older export never
// sends half a file.
bool WriteFile(const fs::path& path, const std::string& bytes, size_t& written, std::string& error) {
  fs::path partial = path;
  // "latest.json" is first written as "latest.json.partial" in the same folder, so the rename
  // stays within one file system.
  partial += ".partial";
  {
    // The inner block closes the stream before the rename, so the finished file has its final name
    // only once its bytes are handed over.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers them as
    // well as the flush.
    if (!out.flush()) {
      error = "cannot write " + partial.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(partial, path, ec);
  if (ec) {
    error = "cannot write " + path.string() + " (" + ec.message() + ")";
    return false;
  }
  ++written;
  return true;
}

bool CopyFile(const fs::path& from, const fs::path& to, size_t& written, std::string& error) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    error = "cannot read " + from.string();
    return false;
  }
  // Read whole and passed on, so that a copied file gets the same write-then-rename treatment as
  // an answer.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return WriteFile(to, bytes, written, error);
}

bool WriteAnswer(const fs::path& api, const std::string& word, const AnswerSet::Answer& answer, size_t& written,
                 std::string& error) {
  fs::path base = api / (word + ".json");
  if (!WriteFile(base, answer.identity, written, error)) return false;
  for (auto [suffix, bytes] : {std::pair<const char*, const std::string*>{".gz", &answer.gzip}, {".br", &answer.brotli}}) {
    fs::path path = base;
    path += suffix;
    // AnswerSet leaves a copy empty when it would not be smaller than the plain text, and such a
    // form gets no file.
    if (!bytes->empty()) {
      if (!WriteFile(path, *bytes, written, error)) return false;
    } else {
      std::error_code ignored;  // a form an older export had and this answer has not
      fs::remove(path, ignored);
    }
  }
  return true;
}

}  // namespace

bool CatalogueExport::Write(const Catalogue& catalogue, const std::string& fileBase,
                            const AnswerSet::Settings& settings, const std::string& folder, size_t& written, std::string& error) {
  written = 0;
  fs::path root(folder);
  fs::path api = root / "catalogue" / "api";
  std::error_code ec;
  fs::create_directories(api, ec);
  for (const char* subfolder : {"svg", "pictures", "thumbs", "icons"}) {
    // Stops at the first failure, because the next create_directories call would clear ec and hide
    // it.
    if (ec) break;
    fs::create_directories(root / "catalogue" / "files" / subfolder, ec);
  }
  if (ec) {
    error = "cannot make the folders under " + folder + " (" + ec.message() + ")";
    return false;
  }

  // Every file the server would serve: the valid names in the four subfolders.
  for (const char* subfolder : {"svg", "pictures", "thumbs", "icons"}) {
    fs::path from = fs::path(catalogue.Folder()) / subfolder;
    // A catalogue need not have all four subfolders; a missing one leaves its folder in the export
    // empty.
    if (!fs::is_directory(from, ec)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
      std::string name = entry.path().filename().string();
      // The same name rule that the server applies to a request, so hidden files and names with
      // spaces are left out. Folders are skipped as well.
      if (!Catalogue::IsValidReference(std::string(subfolder) + "/" + name) || !fs::is_regular_file(entry.path(), ec))
        continue;
      if (!CopyFile(entry.path(), root / "catalogue" / "files" / subfolder / name, written, error)) return false;
    }
  }

  // fileBase is written into the answers themselves, so it must be the address under which the
  // exported files will be reached.
  auto answers = AnswerSet::Build(catalogue, fileBase, settings);
  for (const std::string& word : answers->Words())
    if (!WriteAnswer(api, word, *answers->Find(word), written, error)) return false;
  // Words lists only words with an entry of their own, so the "no such category" answers are
  // fetched by their bare prefixes. Find returns no null for either group, which is what makes the
  // dereferences hold.
  for (const char* empty : {"cat_id=", "story_cat_id=", "freestyle_cat_id="})
    if (!WriteAnswer(api, empty, *answers->Find(empty), written, error)) return false;
  return WriteFile(api / "unknown.json", R"({"error":"unknown query"})", written, error);
}

}  // namespace catalogue
