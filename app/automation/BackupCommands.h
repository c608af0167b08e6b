#pragma once

// Script commands of the works that travel: `export-works FILE` (the works archive),
// `import-works FILE` (merged into this machine's works; the summary is logged) and
// `timelapse FILENAME OUT_DIR` (the replay of a stored artwork as MP4 and animated WebP).
class BackupCommands {
 public:
  static void Register();
};
