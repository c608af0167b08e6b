#pragma once

#include <string>

#include "app/backup/WorksArchive.h"
#include "app/backup/WorksMerge.h"

// "Back up my works" and "Restore from a backup": the works archive written to a file
// (atomically: a failed write leaves no file and no part of one) and read back by merging.
// Each call logs one "[Backup] " line with its outcome.
class WorksBackup {
 public:
  struct ExportResult {
    bool ok = false;
    int pictures = 0;      // progress files written into the archive
    std::string message;   // the line logged
    std::string shown;     // the same for the player, in their language
  };
  struct ImportResult {
    bool ok = false;
    WorksMerge::Summary summary;
    std::string message;   // the summary ("12 pictures restored, 3 kept as they were") or the refusal
    std::string shown;     // the refusal for the player, in their language (RestoredWorks words the summary)
  };

  // The game's own folders (the data and cache folders of this run).
  static WorksArchive::Folders GameFolders();
  // The file the settings buttons use: "numbrush-works.zip" in the pictures folder's album
  // (where the game saves pictures), so a player finds it beside them.
  static std::string DefaultBackupPath();

  static ExportResult Export(const std::string& path, const WorksArchive::Folders& folders = GameFolders());
  static ImportResult Import(const std::string& path, const WorksArchive::Folders& folders = GameFolders());
};
