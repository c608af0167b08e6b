#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The works archive: one zip file that carries the player's works to another machine
// (docs/backup.md describes the format). Build collects it from the folders and the
// preference store; Load reads one back and verifies all of it (names, sizes, links,
// the manifest's version and every entry's SHA-256) before anything is handed on, so a
// damaged or hostile archive changes nothing.
class WorksArchive {
 public:
  static constexpr std::string_view kFormatName = "numbrush-works";
  static constexpr int kFormatVersion = 1;
  static constexpr std::string_view kManifestName = "manifest.json";
  // Bounds checked from the file's size and the central directory before reading.
  static constexpr uint64_t kMaxArchiveBytes = 1ull << 30;
  static constexpr uint64_t kMaxTotalBytes = 1ull << 30;
  static constexpr uint64_t kMaxEntryBytes = 64ull << 20;
  static constexpr uint64_t kMaxManifestBytes = 16ull << 20;
  static constexpr size_t kMaxEntries = 50000;

  // Where the files of the works live.
  struct Folders {
    std::string data;   // progress files (.tpx)
    std::string cache;  // SVG copies and previews
  };

  // One file of the archive: its folder ("progress", "svg", "previews", "preferences"),
  // its bare name there, its bytes and modification time (seconds since 1970).
  struct Item {
    std::string folder;
    std::string name;
    std::string bytes;
    int64_t mtime = 0;
    std::string Path() const { return folder + "/" + name; }
  };

  // Why an archive was not read.
  enum class Error {
    None,
    NotFound,     // no file at the path
    TooLarge,     // over a bound (file, entry, total, entry count)
    NotArchive,   // not a zip, or no manifest, or a manifest that does not read
    NewerFormat,  // written by a newer format version
    UnsafeEntry,  // a name with "..", an absolute path, a link, or a folder outside the layout
    Damaged,      // an entry cut short, changed (checksum), missing or not listed
  };
  struct LoadResult {
    Error error = Error::None;
    std::string message;  // one line saying what was refused
    int version = 0;      // the manifest's version, when it was read
    std::vector<Item> items;
    bool Ok() const { return error == Error::None; }
  };

  // The works found in the folders and the preference store: every progress file of the
  // data folder, the SVG copy and previews of each, the player record and the daily saves.
  static std::vector<Item> Collect(const Folders& folders);
  // The archive's bytes for those items, or nothing (reason in detail).
  static std::optional<std::string> Build(const std::vector<Item>& items, std::string* detail);
  // Reads and verifies the archive at path.
  static LoadResult Load(const std::string& path);

  // The bare progress-file name's artwork file name ("42.svg_freestyle.tpx" -> "42.svg").
  static std::string ArtworkOf(const std::string& progressName);
  static bool IsFreestyleProgress(const std::string& progressName);
  // The preference keys that travel.
  static const std::vector<std::string>& PreferenceKeys();
};
