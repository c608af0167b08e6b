#pragma once

#include <string>
#include <vector>

#include "app/backup/WorksMerge.h"

class GalleryManager;

// Files the works a restore brought in among the player's works lists, as the start-up
// discovery would have: a numbered work into finished or unfinished by its progress
// file, a freestyle work into the freestyle list. Only artworks whose catalogue record
// the game holds (latest, categories, daily saves) can be listed. Their cached previews
// are dropped so the cells load the restored pictures.
class RestoredWorks {
 public:
  // progressNames: bare progress file names ("42.svg.tpx", "42.svg_freestyle.tpx").
  // Returns how many were filed.
  static int File(GalleryManager& gallery, const std::vector<std::string>& progressNames);
  // The merge summary in the player's language ("12 pictures restored, 3 kept as they
  // were"); WorksMerge::Summary::Text is the English line the log keeps.
  static std::string SummaryText(const WorksMerge::Summary& summary);
};
