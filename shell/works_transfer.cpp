// --export-works and --import-works: the works archive without starting the game. The
// preference store opens on first use in the configured folder, as the game's would.
#include <cstdio>

#include "app/backup/WorksBackup.h"
#include "engine/storage/player_prefs.h"
#include "shell/run_modes.h"

namespace shell {

int RunWorksTransfer(const CommandLine& options) {
  if (!options.exportWorks.empty() && !options.importWorks.empty()) {
    std::fputs("numbrush: give either --export-works or --import-works, not both\n", stderr);
    return 2;
  }
  bool ok = false;
  std::string message;
  if (!options.exportWorks.empty()) {
    WorksBackup::ExportResult result = WorksBackup::Export(options.exportWorks);
    ok = result.ok;
    message = result.message;
  } else {
    WorksBackup::ImportResult result = WorksBackup::Import(options.importWorks);
    ok = result.ok;
    message = result.message;
  }
  engine::PlayerPrefs::Close();
  std::fprintf(ok ? stdout : stderr, "%s\n", message.c_str());
  return ok ? 0 : 1;
}

}  // namespace shell
