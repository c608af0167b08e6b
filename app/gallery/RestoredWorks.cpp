/*
 * Looks up the catalogue record of each restored progress file, drops its cached preview, and puts
 * the record in the gallery's freestyle, finished or unfinished list. The daily saves are loaded
 * once and searched with the gallery's own lists. A separate method words the merge counts for the
 * player.
 */
#include "app/gallery/RestoredWorks.h"

#include "app/backup/WorksArchive.h"
#include "app/common/Translate.h"
#include "app/gallery/GalleryManager.h"
#include "app/persistence/DailySaves.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/string_format.h"

namespace {

// The first match wins: latest works, then daily arts, then daily saves, then the category
// collections. Null means that none of them holds the file name.
HDWallpaperPtr FindRecord(const GalleryManager& gallery, const HDWallpaperList& daily, const std::string& filename) {
  for (const HDWallpaperList* list : {&gallery.recentBasicArts, &gallery.recentFreestyleArts, &gallery.dailyArts, &daily})
    if (HDWallpaperPtr found = HdWallpaperExtension::FindItem(*list, filename)) return found;
  for (const CategoryArts* arts : {&gallery.categoryBasicArts, &gallery.categoryStoryArts, &gallery.categoryFreestyleArts})
    if (HDWallpaperPtr found = arts->FindByFilename(filename)) return found;
  return nullptr;
}

}  // namespace

int RestoredWorks::File(GalleryManager& gallery, const std::vector<std::string>& progressNames) {
  const HDWallpaperList daily = DailySaves::Load();
  int filed = 0;
  for (const std::string& name : progressNames) {
    std::string filename = WorksArchive::ArtworkOf(name);
    HDWallpaperPtr record = FindRecord(gallery, daily, filename);
    bool freestyle = WorksArchive::IsFreestyleProgress(name);
    // Runs before the record check, so a work that cannot be listed still loses its old preview.
    // Freestyle previews are cached under their own name.
    gallery.catchedSprite.Remove(freestyle ? HdWallpaperExtension::FreestyleName(filename, false) : filename);
    if (!record) continue;
    if (freestyle) {
      HdWallpaperExtension::AddItem(gallery.dataFreestyleFinished, record);
    } else {
      SVG::LoadResult loaded = SVG::Utils::DeserializeAndLoad(name, false);
      bool finished = loaded.Ok() && loaded.data.isCompleted;
      // Taking the record out of the opposite list first keeps a work from standing in both. A
      // work finished here but restored half done leaves finished and enters unfinished; a
      // progress file that fails to load also counts as unfinished.
      HdWallpaperExtension::RemoveItem(finished ? gallery.dataBasicUnfinished : gallery.dataBasicFinished, filename);
      HdWallpaperExtension::AddItem(finished ? gallery.dataBasicFinished : gallery.dataBasicUnfinished, record);
    }
    ++filed;
  }
  return filed;
}

std::string RestoredWorks::SummaryText(const WorksMerge::Summary& summary) {
  size_t restored = summary.restored.size(), kept = summary.kept.size(), failed = summary.failed.size();
  std::string text = engine::Format(TrN("{0} picture restored", "{0} pictures restored", restored), restored) + ", " +
                     engine::Format(TrN("{0} kept as it was", "{0} kept as they were", kept), kept);
  if (failed > 0) text += ", " + engine::Format(TrN("{0} could not be written", "{0} could not be written", failed), failed);
  return text;
}
