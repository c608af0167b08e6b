// The device's share sheet and its save-to-photo-gallery facility, behind an interface
// with replaceable backends; Device::Sharing() gives the installed one (none by default;
// the desktop's is DesktopShareSheet). A save finishes later, through a GallerySaveJob.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class ShareResult {
  Done,         // handed to the system
  Unavailable,  // this device has no such facility
  Failed,       // the file could not be read or handed over
};

// A save to the photo gallery under way. The facility finishes it from any thread; the
// game polls Done() on the main thread (a task) and then reads the outcome.
class GallerySaveJob {
 public:
  bool Done() const { return done.load(std::memory_order_acquire); }
  // Valid once Done(): whether the picture was written, and the file's full path.
  bool Success() const { return success; }
  const std::string& Path() const { return path; }

  void Finish(bool ok, std::string where) {
    success = ok;
    path = std::move(where);
    done.store(true, std::memory_order_release);
  }

 private:
  std::atomic<bool> done{false};
  bool success = false;
  std::string path;
};

// The interface of both; Device::Sharing() gives the installed one.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Offers the file (a picture) with a text to the system's share sheet.
  virtual ShareResult ShareFile(const std::string& path, const std::string& text) = 0;
  // Stores the PNG bytes in the device's photo gallery, in the album of that name,
  // under fileName (or a free variant of it). The job finishes later.
  virtual std::shared_ptr<GallerySaveJob> SaveToPhotoGallery(std::vector<uint8_t> png, const std::string& album,
                                                             const std::string& fileName) = 0;
  // Closes a sheet the facility shows over the game (the back key's first use) and
  // says whether there was one.
  virtual bool CloseSheet() { return false; }
};

}  // namespace engine
