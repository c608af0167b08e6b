// The desktop photo gallery: PNG files in an album folder of the pictures folder, written
// whole or not at all, never replacing a picture; saves run on a worker thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/share_sheet.h"

namespace engine {

// The desktop's photo gallery: the pictures folder of the desktop (Settings
// "gallery.folder" when set, else the XDG PICTURES directory that `xdg-user-dir`
// names, else ~/Pictures), one sub-folder per album. A picture never replaces another:
// when the name is taken, "_2", "_3", ... go before the extension. Each file appears
// whole or not at all (written beside its place, then linked in).
class DesktopPhotoGallery {
 public:
  struct Outcome {
    bool success = false;
    std::string path;
  };

  // The folder the albums go into.
  static std::string PicturesFolder();
  // Writes now, on the calling thread. album and fileName must be plain names (no
  // folder separators, not "." or ".."); anything else fails with one line.
  static Outcome SaveNow(const std::vector<uint8_t>& png, const std::string& album, const std::string& fileName);
  // Writes on a worker thread; the job finishes when the file is in place.
  static std::shared_ptr<GallerySaveJob> Save(std::vector<uint8_t> png, std::string album, std::string fileName);
};

}  // namespace engine
