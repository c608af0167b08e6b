/*
 * Builds a share sheet out of the engine's own UI objects, where each entry starts a desktop
 * program on the shared file. ShareFile replaces any open sheet, lays out a dimmed backdrop and a
 * bottom panel, and returns while the sheet is still showing. The button callbacks later run the
 * chosen command and close the sheet. The weak reference in sheet is the single record of what is
 * open, and Close goes through it. Saving to the gallery bypasses the sheet and goes straight to
 * DesktopPhotoGallery.
 */
#include "engine/device/desktop_share_sheet.h"

#include <filesystem>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/device/photo_gallery.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rounded_sprites.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Over every screen and popup of the game.
constexpr int kSortingOrder = 500;
constexpr float kEntryHeight = 150;
constexpr float kGap = 24;

ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Color color,
                bool bold) {
  GameObject* object = GameObject::Create(name, parent);
  ui::RectTransform::Of(object)->Stretch();
  auto* label = object->AddComponent<ui::Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetStyle(bold ? ui::FontStyle::Bold : ui::FontStyle::Normal);
  label->SetAlignment(ui::TextAnchor::MiddleCenter);
  label->color = color;
  // The label covers its whole parent, so it must not catch taps meant for the button beneath it.
  label->raycastTarget = false;
  return label;
}

}  // namespace

GameObject* DesktopShareSheet::Sheet() const { return sheet.Get(); }

// The weak reference reads null if something else already destroyed the sheet, so closing twice is
// harmless. Resetting it makes Sheet() null at once, whenever the destruction itself takes effect.
void DesktopShareSheet::Close() {
  if (GameObject* open = sheet.Get()) GameObject::Destroy(open);
  sheet.Reset();
}

bool DesktopShareSheet::CloseSheet() {
  // Read before Close, which clears the reference.
  bool open = sheet.Get() != nullptr;
  Close();
  return open;
}

// Done means that the sheet was put up, not that the player picked an entry or that a program
// started. Failed is returned when path is not a regular file, and an already open sheet then
// stays as it is.
ShareResult DesktopShareSheet::ShareFile(const std::string& path, const std::string& text) {
  Log::Info("[Device] Share request: " + path + (text.empty() ? std::string() : " with text \"" + text + "\""));
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    Log::Error("[Device] Nothing to share: " + path + " is not a file");
    return ShareResult::Failed;
  }
  // Has to come before sheet is assigned below, or the previous sheet would lose its only
  // reference and stay on screen.
  Close();
  ProcessLauncher& launcher = Device::Processes();
  std::string folder = std::filesystem::path(path).parent_path().string();
  struct Entry {
    std::string name, label;
    std::vector<std::string> command;
  };
  // The first word of each command is also the program tested for availability. A bare file name
  // such as "a.png" has an empty parent path, so "." stands for its folder.
  const std::vector<Entry> entries = {
      {"Open", "Open", {"xdg-open", path}},
      {"ShowInFolder", "Show in folder", {"xdg-open", folder.empty() ? "." : folder}},
      {"E-mail", "E-mail", {"xdg-email", "--attach", path}},
  };

  GameObject* root = GameObject::Create(kSheetName);
  sheet = root->GetRef();
  root->AddComponent<ui::Canvas>()->sortingOrder = kSortingOrder;
  // The dimmed game behind the sheet; a tap on it closes the sheet.
  GameObject* dim = GameObject::Create("Dim", root);
  ui::RectTransform::Of(dim)->Stretch();
  dim->AddComponent<ui::Image>()->color = style.dim;
  // The callbacks capture this, so the DesktopShareSheet must outlive the sheet it shows.
  dim->AddComponent<ui::Button>()->onClick.AddPermanent([this] { Close(); });

  // The entries, then "Cancel" a gap below them.
  float panelHeight = 150 + static_cast<float>(entries.size() + 1) * (kEntryHeight + kGap) + 2 * kGap;
  // With three entries the height is 150 + 4 * 174 + 48 = 894: the title strip, three entries and
  // Cancel with their gaps, and two gaps to spare.
  GameObject* panel = GameObject::Create("Panel", root);
  ui::RectTransform* panelRect = ui::RectTransform::Of(panel);
  // Anchored along the bottom edge: full width less 80, which leaves 40 on either side, and raised
  // by 40.
  panelRect->SetAnchors({0, 0}, {1, 0});
  panelRect->SetPivot({0.5f, 0});
  panelRect->SetSizeDelta({-80, panelHeight});
  panelRect->SetAnchoredPosition({0, 40});
  auto* panelImage = panel->AddComponent<ui::Image>();
  panelImage->color = style.panel;
  ui::RoundedSprites::MakeRounded(*panelImage, style.panelRadius);
  GameObject* titleObject = GameObject::Create("Title", panel);
  ui::RectTransform::Of(titleObject)->Place({0.5f, 1}, {900, 110}, {0, -70});
  Label(titleObject, "Text", "Share", style.titleSize, style.ink, true);
  Color greyedInk = style.ink;
  greyedInk.a = 0.35f;

  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    // An entry whose program is missing stays in place, greyed and without a callback, so the
    // layout is the same on every desktop.
    bool available = launcher.IsAvailable(entry.command[0]);
    GameObject* object = GameObject::Create(entry.name, panel);
    ui::RectTransform* rect = ui::RectTransform::Of(object);
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({-80, kEntryHeight});
    // Offsets from the panel's top are -150, -324 and -498, so the third entry ends 648 down, 246
    // above the bottom of an 894 panel.
    rect->SetAnchoredPosition({0, -150 - static_cast<float>(i) * (kEntryHeight + kGap)});
    auto* image = object->AddComponent<ui::Image>();
    image->color = style.entryFace;
    ui::RoundedSprites::MakeRounded(*image, style.entryRadius);
    auto* button = object->AddComponent<ui::Button>();
    Label(object, "Text", entry.label, style.entrySize, available ? style.ink : greyedInk, style.boldLabels);
    if (!available) {
      button->SetInteractable(false);
      continue;
    }
    // A copy for the callback to keep, because entries is a local that is gone by the time the
    // button is tapped.
    std::vector<std::string> command = entry.command;
    button->onClick.AddPermanent([this, command] {
      Log::Info("[Device] Share sheet: starting " + command[0]);
      Device::Processes().Start(command);
      // Last, because it destroys the button that holds this callback and its captured command.
      Close();
    });
  }
  GameObject* cancel = GameObject::Create("Cancel", panel);
  ui::RectTransform* cancelRect = ui::RectTransform::Of(cancel);
  cancelRect->SetAnchors({0, 0}, {1, 0});
  cancelRect->SetPivot({0.5f, 0});
  cancelRect->SetSizeDelta({-80, kEntryHeight});
  // Placed from the bottom, unlike the entries: Cancel spans 36 to 186, which leaves 60 below the
  // third entry.
  cancelRect->SetAnchoredPosition({0, kGap * 1.5f});
  auto* cancelImage = cancel->AddComponent<ui::Image>();
  cancelImage->color = style.cancelFace;
  ui::RoundedSprites::MakeRounded(*cancelImage, style.entryRadius);
  Label(cancel, "Text", kCancelLabel, style.entrySize, style.cancelInk, style.boldLabels);
  cancel->AddComponent<ui::Button>()->onClick.AddPermanent([this] { Close(); });
  return ShareResult::Done;
}

std::shared_ptr<GallerySaveJob> DesktopShareSheet::SaveToPhotoGallery(std::vector<uint8_t> png,
                                                                      const std::string& album,
                                                                      const std::string& fileName) {
  return DesktopPhotoGallery::Save(std::move(png), album, fileName);
}

}  // namespace engine
