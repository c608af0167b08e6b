/*
 * Runs a whole backup or restore and turns the outcome into one result for the caller. Export
 * collects the items, builds the archive in memory and writes it out; Import loads and verifies an
 * archive, then passes its items to the merge. Failures come back in the result and are logged,
 * with message as the plain English line and shown as its translated form.
 */
#include "app/backup/WorksBackup.h"

#include <filesystem>
#include <system_error>

#include "app/common/Translate.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/string_format.h"
#include "engine/device/device.h"
#include "engine/device/photo_gallery.h"
#include "engine/storage/atomic_file.h"

WorksArchive::Folders WorksBackup::GameFolders() {
  return {HdWallpaperExtension::DataPath(), HdWallpaperExtension::CachePath()};
}

std::string WorksBackup::DefaultBackupPath() {
  // A configured file wins; otherwise the backup goes into a folder named after the product inside
  // the pictures folder.
  if (std::string configured = engine::Settings::GetString("backup.file"); !configured.empty()) return configured;
  return (std::filesystem::path(engine::DesktopPhotoGallery::PicturesFolder()) / engine::Device::ProductName() /
          "numbrush-works.zip")
      .string();
}

WorksBackup::ExportResult WorksBackup::Export(const std::string& path, const WorksArchive::Folders& folders) {
  ExportResult result;
  std::vector<WorksArchive::Item> items = WorksArchive::Collect(folders);
  // Counts progress files, not artworks: "42.svg.tpx" and "42.svg_freestyle.tpx" make 2.
  for (const WorksArchive::Item& item : items)
    if (item.folder == "progress") ++result.pictures;
  std::string detail;
  std::optional<std::string> bytes = WorksArchive::Build(items, &detail);
  if (!bytes) {
    result.message = "Could not build the backup: " + detail;
    result.shown = engine::Format(Tr("Could not build the backup: {0}"), detail);
    engine::Log::Error("[Backup] " + result.message);
    return result;
  }
  std::error_code error;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // The error is not looked at here: if the folder could not be made, the write below fails and
  // reports it. A bare file name has no parent, hence the test.
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  engine::FileError written = engine::AtomicFile::Write(path, *bytes);
  if (written != engine::FileError::None) {
    result.message = "Could not write the backup " + path + " (" + engine::FileErrorName(written) +
                     "): is the folder full or read-only?";
    result.shown = engine::Format(Tr("Could not write the backup {0} ({1}): is the folder full or read-only?"), path,
                                  engine::FileErrorName(written));
    engine::Log::Error("[Backup] " + result.message);
    return result;
  }
  result.ok = true;
  result.message = std::to_string(result.pictures) + (result.pictures == 1 ? " picture" : " pictures") +
                   " backed up to " + path;
  // TrN picks the plural form from the count. The test for 1 above suits English only, as other
  // languages may have more than two forms.
  result.shown = engine::Format(TrN("{0} picture backed up to {1}", "{0} pictures backed up to {1}",
                                    static_cast<unsigned long>(result.pictures)),
                                result.pictures, path);
  engine::Log::Info("[Backup] " + result.message);
  return result;
}

WorksBackup::ImportResult WorksBackup::Import(const std::string& path, const WorksArchive::Folders& folders) {
  ImportResult result;
  // The whole archive is verified before the merge sees an item, so a refusal here leaves the
  // player's files as they were.
  WorksArchive::LoadResult loaded = WorksArchive::Load(path);
  if (!loaded.Ok()) {
    result.message = "Nothing restored: " + loaded.message;
    result.shown = engine::Format(Tr("Nothing restored: {0}"), loaded.message);
    engine::Log::Error("[Backup] " + result.message);
    return result;
  }
  WorksMerge::Plan plan;
  result.summary = WorksMerge::Merge(loaded.items, folders, &plan);
  // A second gate: an archive that loads intact can still be turned down by the merge, which gives
  // its reason in the plan.
  if (!plan.ok) {
    result.message = "Nothing restored: " + path + ": " + plan.message;
    result.shown = engine::Format(Tr("Nothing restored: {0}: {1}"), path, plan.message);
    engine::Log::Error("[Backup] " + result.message);
    return result;
  }
  // One failed entry is enough for the import to count as failed and be logged as an error; the
  // summary's text is the message either way.
  result.ok = result.summary.failed.empty();
  result.message = result.summary.Text();
  if (result.ok) engine::Log::Info("[Backup] " + result.message);
  else engine::Log::Error("[Backup] " + result.message);
  return result;
}
