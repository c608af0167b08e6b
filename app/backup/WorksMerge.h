#pragma once

#include <string>
#include <vector>

#include "app/backup/WorksArchive.h"

// Restores a verified works archive by merging it into this machine's works. An artwork
// only in the archive is restored; one on both sides keeps the side with more progress
// (a finished picture beats any unfinished one), or the newer file when the progress is
// equal. A progress file that is replaced is first kept as NAME.old, so nothing on the
// machine is lost. SVG copies are written where missing; previews go with the progress
// file they show. The daily saves are joined; the player record is kept when present.
class WorksMerge {
 public:
  struct Summary {
    std::vector<std::string> restored;  // progress file names taken from the archive
    std::vector<std::string> kept;      // progress file names kept as they were
    std::vector<std::string> failed;    // progress file names that could not be written
    // "12 pictures restored, 3 kept as they were".
    std::string Text() const;
  };
  // Why a merge did not start.
  struct Plan {
    bool ok = true;
    std::string message;  // one line when not ok
  };

  // Checks that every progress file of the archive reads (nothing is written when one
  // does not), then merges.
  static Summary Merge(const std::vector<WorksArchive::Item>& items, const WorksArchive::Folders& folders,
                       Plan* plan = nullptr);
  // The progress a file's bytes show: coloured shapes, a finished picture above all; -1
  // when the bytes do not read as a progress file.
  static long long ProgressOf(const std::string& bytes);
};
