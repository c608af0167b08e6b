// The desktop share sheet (a small sheet of the ui toolkit offering xdg-open and
// xdg-email for the file) and photo gallery; main thread only.
#pragma once

#include <string>

#include "engine/core/weak_ref.h"
#include "engine/math/color.h"
#include "engine/device/share_sheet.h"

namespace engine {

class GameObject;

// The desktop's share sheet and photo gallery. ShareFile logs the request and shows a
// small sheet over the game with "Open" (xdg-open of the file), "Show in folder"
// (xdg-open of its folder) and "E-mail" (xdg-email --attach), each started through
// Device::Processes() without a shell; an entry whose program is missing is greyed out.
// A tap beside the sheet, on an entry or on "Cancel" closes it. Saves go to
// DesktopPhotoGallery. The game gives the sheet its own look through SetStyle.
class DesktopShareSheet : public ShareSheet {
 public:
  static constexpr const char* kSheetName = "ShareSheet";
  static constexpr const char* kCancelLabel = "Cancel";

  // The sheet's look: the engine's defaults until the game sets its own.
  struct Style {
    Color ink{0.18f, 0.16f, 0.25f, 1};
    Color panel{1, 1, 1, 1};
    Color entryFace{0.96f, 0.94f, 0.98f, 1};
    Color cancelFace{0.96f, 0.94f, 0.98f, 1};
    Color cancelInk{0.18f, 0.16f, 0.25f, 1};
    Color dim{0.11f, 0.08f, 0.16f, 0.45f};
    float titleSize = 52, entrySize = 44;
    int panelRadius = 48, entryRadius = 40;
    bool boldLabels = true;
  };
  void SetStyle(const Style& look) { style = look; }

  ShareResult ShareFile(const std::string& path, const std::string& text) override;
  std::shared_ptr<GallerySaveJob> SaveToPhotoGallery(std::vector<uint8_t> png, const std::string& album,
                                                     const std::string& fileName) override;

  // The sheet on screen, or null.
  GameObject* Sheet() const;
  void Close();
  bool CloseSheet() override;

 private:
  Ref<GameObject> sheet;
  Style style;
};

}  // namespace engine
