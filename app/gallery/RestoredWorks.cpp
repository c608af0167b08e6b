#include "app/gallery/RestoredWorks.h"

#include "app/backup/WorksArchive.h"
#include "app/gallery/GalleryManager.h"
#include "app/persistence/DailySaves.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"

namespace {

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
    gallery.catchedSprite.Remove(freestyle ? HdWallpaperExtension::FreestyleName(filename, false) : filename);
    if (!record) continue;
    if (freestyle) {
      HdWallpaperExtension::AddItem(gallery.dataFreestyleFinished, record);
    } else {
      SVG::LoadResult loaded = SVG::Utils::DeserializeAndLoad(name, false);
      bool finished = loaded.Ok() && loaded.data.isCompleted;
      HdWallpaperExtension::RemoveItem(finished ? gallery.dataBasicUnfinished : gallery.dataBasicFinished, filename);
      HdWallpaperExtension::AddItem(finished ? gallery.dataBasicFinished : gallery.dataBasicUnfinished, record);
    }
    ++filed;
  }
  return filed;
}
