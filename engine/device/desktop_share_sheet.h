// The desktop share sheet (a small sheet of the ui toolkit offering xdg-open and
// xdg-email for the file) and photo gallery; main thread only.
#pragma once

#include <string>

#include "engine/core/weak_ref.h"
#include "engine/device/share_sheet.h"

namespace engine {

class GameObject;

// The desktop's share sheet and photo gallery. ShareFile logs the request and shows a
// small sheet over the game with "Open" (xdg-open of the file), "Show in folder"
// (xdg-open of its folder) and "E-mail" (xdg-email --attach), each started through
// Device::Processes() without a shell; an entry whose program is missing is greyed out.
// A tap beside the sheet or on an entry closes it. Saves go to DesktopPhotoGallery.
class DesktopShareSheet : public ShareSheet {
 public:
  static constexpr const char* kSheetName = "ShareSheet";

  ShareResult ShareFile(const std::string& path, const std::string& text) override;
  std::shared_ptr<GallerySaveJob> SaveToPhotoGallery(std::vector<uint8_t> png, const std::string& album,
                                                     const std::string& fileName) override;

  // The sheet on screen, or null.
  GameObject* Sheet() const;
  void Close();
  bool CloseSheet() override;

 private:
  Ref<GameObject> sheet;
};

}  // namespace engine
