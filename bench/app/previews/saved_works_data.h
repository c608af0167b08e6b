// A data folder of a returning player for the preview benchmarks: N artworks of the
// latest list, each with its stored SVG source, a numbered progress file (every third
// completed) and a preview file, written through the game's own file code.
#pragma once

#include <string>

#include "app/catalogue/records/HDWallpaper.h"

namespace bench_previews {

// An artwork of count shapes: rounded tiles on a grid over a 512 x 512 view box, each in
// its own group with a number marker, and a line-art layer outlining them.
std::string TiledArtwork(int count);
// The record of artwork i (file name "work_<i>.svg").
HDWallpaperPtr WorkRecord(int i);
// Writes count saved works into the data folder that engine::Application is configured
// with; shapes is the size of each artwork.
void MakeSavedWorks(int count, int shapes);

}  // namespace bench_previews
