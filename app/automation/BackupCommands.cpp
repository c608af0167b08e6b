#include "app/automation/BackupCommands.h"

#include "app/backup/WorksBackup.h"
#include "app/gallery/GalleryManager.h"
#include "app/gallery/RestoredWorks.h"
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
  if (GalleryManager* gallery = GalleryManager::InstanceOrNull())
    RestoredWorks::File(*gallery, result.summary.restored);
  if (!result.ok) call.Fail(result.message);
  co_return;
}

}  // namespace

void BackupCommands::Register() {
  engine::ScriptCommands::Register("export-works", "export-works FILE", ExportWorks);
  engine::ScriptCommands::Register("import-works", "import-works FILE", ImportWorks);
}
