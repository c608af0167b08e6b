// The device's share sheet and its save-to-photo-gallery facility, behind an interface
// with replaceable backends; Device::Sharing() gives the installed one. The desktop
// has neither yet.
#pragma once

#include <string>

namespace engine {

enum class ShareResult {
  Done,         // handed to the system
  Unavailable,  // this device has no such facility
  Failed,       // the file could not be read or handed over
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Offers the file (a picture) with a text to the system's share sheet.
  virtual ShareResult ShareFile(const std::string& path, const std::string& text) = 0;
  // Copies the picture into the device's photo gallery, in the album of that name.
  virtual ShareResult SaveToPhotoGallery(const std::string& path, const std::string& album) = 0;
};

}  // namespace engine
