#pragma once

// Script commands about the game's memory:
//   log-memory  writes the resident memory of the process to the log as
//               "[Memory] resident N.N MB" (the soak and benchmark scripts read it at the
//               moment the script reaches the command, whatever the game does next)
class MemoryCommands {
 public:
  static void Register();
};
