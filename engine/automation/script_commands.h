// engine/automation: the headless script language. One command per line; each
// command is a task, so it may take frames ("wait 2", "drag ... 0.5"). Modules and
// the game register their own commands; the shell runs a script file with them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/task.h"

namespace engine {

class ScriptRunner;

// One command invocation: its words after the command name, and a way to fail.
struct ScriptCall {
  std::vector<std::string> args;
  int line = 0;
  std::string text;
  ScriptRunner* runner = nullptr;

  // Ends the script with a non-zero exit; message names the line.
  void Fail(const std::string& message) const;
  // Reads args[index] as a number; fails the call (returning false) when it is not one.
  bool Number(size_t index, double& out) const;
  bool Int(size_t index, long long& out) const;
  // Fails unless there are between min and max arguments.
  bool ArgCount(size_t min, size_t max) const;
};

class ScriptCommands {
 public:
  // The handler must not capture anything shorter-lived than the program.
  using Handler = std::function<Task(ScriptCall)>;

  static void Register(const std::string& name, std::string usage, Handler handler);
  static const Handler* Find(const std::string& name);
  static std::string Usage(const std::string& name);
  static std::vector<std::string> Names();
  // Registers wait, frames, log, quit, pause and resume.
  static void RegisterBuiltins();
};

}  // namespace engine
