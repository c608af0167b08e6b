/*
 * Drives saving, sharing and the actions screen from a script. Register binds three commands to
 * two coroutines: ShareOrSave serves both share and save through a flag, and Actions picks a
 * gallery mode and hands over to OpenActions. ShareOrSave presses the button of whichever screen
 * is up, then polls a counter on WaterMark to learn that the picture came out, so the counter has
 * to be read before the press. OpenActions returns its error as text, which Actions passes on to
 * the script.
 */
#include "app/automation/FinishingCommands.h"

#include <filesystem>
#include <memory>

#include "app/catalogue/records/HDWallpaper.h"
#include "app/automation/ColoringCommands.h"
#include "app/gallery/GalleryManager.h"
#include "app/coloring/SVGManager.h"
#include "app/common/ScreenNames.h"
#include "app/coloring/views/ColoringScreen.h"
#include "app/finishing/ResetScreen.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "app/finishing/WaterMark.h"
#include "engine/automation/script_commands.h"
#include "engine/core/game_object.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/canvas.h"

namespace {

// 1800 frames, or 30 seconds at 60 frames a second; the wait counts frames and not time, so a
// lower frame rate stretches it.
constexpr int kCaptureFrameLimit = 60 * 30;  // half a minute of frames

// The screen manager of the main part; where none runs one, a full-screen canvas with
// its own manager hosts the screen.
UIScreenManager* MainScreens() {
  if (UIScreenManager* live = UIScreenManager::InstanceOrNull(); live && live->uiRoot && live->IsActiveAndEnabled())
    return live;
  engine::GameObject* host = engine::GameObject::Create("MainScreens");
  host->AddComponent<engine::ui::Canvas>()->sortingOrder = 50;
  auto* manager = host->AddComponent<UIScreenManager>();
  // The test at the top asks for a uiRoot, so it has to be set for a later call to reuse this
  // manager.
  manager->uiRoot = host->GetRef();
  return manager;
}

// Null when no screen manager runs, when the actions screen is not active, or when its object
// carries no ResetScreen; ShareOrSave then turns to the coloring screen.
ResetScreen* VisibleActions() {
  UIScreenManager* manager = UIScreenManager::InstanceOrNull();
  AScreen* screen = manager ? manager->GetActiveScreen(ScreenNames::RESET_SCREEN) : nullptr;
  return screen ? screen->Object()->GetComponent<ResetScreen>() : nullptr;
}

// Asks for the whole hierarchy, so a panel that is on but sits under a hidden parent does not
// count.
bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }

engine::Task ShareOrSave(engine::ScriptCall call, bool save) {
  if (!call.ArgCount(0, 0)) co_return;
  WaterMark* mark = WaterMark::FindOrCreate();
  // Held as a Ref because the WaterMark may be destroyed during the frames waited below; Get then
  // gives null and the loop ends in the failure.
  engine::Ref<WaterMark> markRef = mark->GetRef<WaterMark>();
  // The loop below looks for a value above this one: with 3 saves done before the press, savesDone
  // has to reach 4.
  int before = save ? mark->savesDone : mark->capturesDone;
  if (ResetScreen* actions = VisibleActions()) {
    // The freestyle panel is enough for either command; without it, the panel of the command
    // itself must be visible.
    bool offered = Shown(actions->freestylePanel) || Shown(save ? actions->SavePanel : actions->SharePanel);
    if (!offered) {
      call.Fail(std::string("the actions screen offers no ") + (save ? "save" : "share") +
                " for an unfinished picture");
      co_return;
    }
    save ? actions->OnSavePress() : actions->OnSharePress();
  } else {
    SVGManager* manager = SVGManager::InstanceOrNull();
    ColoringScreen* screen = manager && manager->IsActiveAndEnabled() ? manager->coloring.Get() : nullptr;
    bool freestyle = GalleryManager::Instance()->CurrentState() == eState::Freestyle;
    // screen is null whenever the manager is missing or inactive, so Phase is reached only with a
    // valid manager.
    if (!screen || manager->Phase() != SVGManager::LoadPhase::Ready) {
      call.Fail("no artwork is open and no actions screen is shown");
      co_return;
    }
    // Freestyle pictures can go out at any stage; in the other modes won must be set.
    if (!screen->won && !freestyle) {
      call.Fail("the picture is not finished (share and save appear when it is)");
      co_return;
    }
    save ? screen->SaveToGallery() : screen->OnShare();
  }
  for (int frame = 0; frame < kCaptureFrameLimit; ++frame) {
    WaterMark* live = markRef.Get();
    if (!live) break;
    // Tested before the first wait, so a capture that completes during the press ends the command
    // without a frame passing.
    if ((save ? live->savesDone : live->capturesDone) > before) co_return;
    co_await engine::NextFrame();
  }
  call.Fail(std::string("the picture was not ") + (save ? "saved" : "shared") + " (see the log)");
}

engine::Task Actions(engine::ScriptCall call) {
  if (!call.ArgCount(1, 2)) co_return;
  if (call.args.size() == 2) {
    eState mode = eState::Basic;
    if (!ColoringCommands::ParseMode(call.args[1], mode)) {
      call.Fail("unknown mode '" + call.args[1] + "' (basic, freestyle, daily or story)");
      co_return;
    }
    // Set before OpenActions, which looks up the progress and the preview by the gallery's current
    // state. Without a mode argument the present mode stays.
    GalleryManager::Instance()->SetState(mode);
  }
  std::string error = FinishingCommands::OpenActions(call.args[0]);
  if (!error.empty()) {
    call.Fail(error);
    co_return;
  }
  co_await engine::NextFrame();
}

}  // namespace

std::string FinishingCommands::OpenActions(const std::string& filename, ResetScreen** opened) {
  if (!HdWallpaperExtension::CheckFileName(filename)) return "unusable artwork file name '" + filename + "'";
  if (!SVG::Utils::GetSvgData(filename)) return "no stored artwork " + filename + " (open it first)";
  GalleryManager* gallery = GalleryManager::Instance();
  auto wallpaper = std::make_shared<HDWallpaper>();
  wallpaper->wallpaper_image = "file:///" + filename;  // filename() is its last segment
  std::shared_ptr<PlayerArtworkData> progress = gallery->GetPlayerArtworkData(wallpaper);
  if (!progress) return filename + " has no saved progress in this mode (cells without one open the artwork)";
  bool freestyle = gallery->CurrentState() == eState::Freestyle;
  // The cache comes first and the preview file is read only on a miss. A missing or undecodable
  // file leaves thumb null, which does not stop the screen from being opened.
  std::shared_ptr<engine::Texture2D> thumb = gallery->GetCatchedSprite(filename);
  if (!thumb) {
    std::string path = freestyle ? HdWallpaperExtension::FreestyleLocalPath(filename, true)
                                 : HdWallpaperExtension::LocalPath(filename, true);
    engine::FileReadResult bytes = engine::AtomicFile::Read(path);
    if (bytes.Ok()) {
      auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::RGB24);
      auto* data = reinterpret_cast<const uint8_t*>(bytes.content.data());
      if (texture->LoadImage(std::span<const uint8_t>(data, bytes.content.size())) == engine::ImageError::None)
        thumb = texture;
    }
  }
  ResetScreen* actions = ResetScreen::Open(*MainScreens(), wallpaper, thumb);
  if (!actions) return "the actions screen cannot be shown";
  // Written only on success; after an error the caller's pointer keeps its old value.
  if (opened) *opened = actions;
  return {};
}

void FinishingCommands::Register() {
  engine::ScriptCommands::Register("share", "share", [](engine::ScriptCall c) { return ShareOrSave(std::move(c), false); });
  engine::ScriptCommands::Register("save", "save", [](engine::ScriptCall c) { return ShareOrSave(std::move(c), true); });
  engine::ScriptCommands::Register("actions", "actions FILENAME [basic|freestyle|daily|story]", Actions);
}
