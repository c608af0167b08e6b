/*
 * Bridges script commands to the works archive and the time-lapse recorder. Export and import
 * finish within one call and only pass on the result's message on failure. The recording command
 * is different: it starts the recorder, then yields a frame at a time until the recorder's counter
 * of finished exports moves.
 */
#include "app/automation/BackupCommands.h"

#include "app/backup/WorksBackup.h"
#include "app/gallery/GalleryManager.h"
#include "app/gallery/RestoredWorks.h"
#include "app/finishing/TimeLapse.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/automation/script_commands.h"
#include "engine/core/log.h"

namespace {

engine::Task ExportWorks(engine::ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  WorksBackup::ExportResult result = WorksBackup::Export(call.args[0]);
  if (!result.ok) call.Fail(result.message);
  co_return;
}

engine::Task ImportWorks(engine::ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  WorksBackup::ImportResult result = WorksBackup::Import(call.args[0]);
  // Filing comes before the check of ok, so whatever an import restored before failing still
  // reaches the gallery. Without a gallery this step is skipped.
  if (GalleryManager* gallery = GalleryManager::InstanceOrNull())
    RestoredWorks::File(*gallery, result.summary.restored);
  if (!result.ok) call.Fail(result.message);
  co_return;
}

constexpr int kTimeLapseFrameLimit = 60 * 120;  // two minutes of frames

// Records the replay of a stored artwork with progress in the current mode into OUT_DIR
// and waits until both files are written.
engine::Task RecordTimeLapse(engine::ScriptCall call) {
  if (!call.ArgCount(2, 2)) co_return;
  const std::string& filename = call.args[0];
  if (!HdWallpaperExtension::CheckFileName(filename) || !SVG::Utils::GetSvgData(filename)) {
    call.Fail("no stored artwork " + filename + " (open it first)");
    co_return;
  }
  auto wallpaper = std::make_shared<HDWallpaper>();
  wallpaper->wallpaper_image = "file:///" + filename;  // filename() is its last segment
  TimeLapse* recorder = TimeLapse::FindOrCreate();
  // The recorder can be destroyed while this task is suspended, so each frame resolves the
  // reference again instead of keeping the raw pointer.
  engine::Ref<TimeLapse> ref = recorder->GetRef<TimeLapse>();
  // Read before Export starts, so the finish is seen as a rise: with 3 exports done earlier, the
  // wait ends at 4.
  int before = recorder->exportsDone;
  if (!recorder->Export(wallpaper, call.args[1])) {
    call.Fail("a time-lapse is being recorded already");
    co_return;
  }
  for (int frame = 0; frame < kTimeLapseFrameLimit; ++frame) {
    TimeLapse* live = ref.Get();
    if (!live) break;
    if (live->exportsDone > before) {
      if (!live->last.ok) call.Fail(live->last.message);
      co_return;
    }
    co_await engine::NextFrame();
  }
  // Reached when the recorder vanished as well as when the frame limit ran out.
  call.Fail("the time-lapse did not finish (see the log)");
}

}  // namespace

void BackupCommands::Register() {
  engine::ScriptCommands::Register("export-works", "export-works FILE", ExportWorks);
  engine::ScriptCommands::Register("import-works", "import-works FILE", ImportWorks);
  engine::ScriptCommands::Register("timelapse", "timelapse FILENAME OUT_DIR", RecordTimeLapse);
}
