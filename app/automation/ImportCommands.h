#pragma once

#include <nlohmann/json_fwd.hpp>

// Script commands of the player's own pictures and of search: `import FILE
// [simple|medium|detailed]` imports a file and keeps it in My pictures (waiting for the
// result; a file that cannot be used logs its one line and the script goes on), `search
// TEXT` searches the gallery as the search field does (waiting for the server's answer
// or its failure). AddToDump puts both into dump-screen's output.
class ImportCommands {
 public:
  static void Register();
  static void AddToDump(nlohmann::json& dump);
};
