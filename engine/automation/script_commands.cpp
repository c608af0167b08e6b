/*
 * Keeps a table from command names to usage texts and handler coroutines, and supplies the
 * built-in commands. A script runner looks up a handler by name and awaits the task it returns.
 * Handlers check their arguments through ScriptCall, whose failures go back to the runner that
 * made the call. RegisterBuiltins has to run before a script can use the commands defined here.
 */
#include "engine/automation/script_commands.h"

#include <charconv>

#include "engine/automation/script_runner.h"
#include "engine/core/application_events.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Entry {
  std::string usage;
  ScriptCommands::Handler handler;
};

// Created at the first call, so registration does not depend on the initialisation order of other
// files.
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> registry;
  return registry;
}

// The call is taken by value, so the coroutine frame owns the words while it is suspended.
Task Wait(ScriptCall call) {
  double seconds = 0;
  // ArgCount has to come first: Number indexes args without a bounds check.
  if (!call.ArgCount(1, 1) || !call.Number(0, seconds)) co_return;
  co_await SecondsRealtime(static_cast<float>(seconds));
}

Task Frames(ScriptCall call) {
  long long count = 0;
  if (!call.ArgCount(1, 1) || !call.Int(0, count)) co_return;
  // A count of zero or less ends the command at once without giving up a frame.
  for (long long i = 0; i < count; ++i) co_await NextFrame();
}

Task LogLine(ScriptCall call) {
  std::string joined;
  // Words are joined by single spaces, so quotes and runs of blanks are lost: log "a b"   c prints
  // a b c.
  for (const auto& a : call.args) joined += (joined.empty() ? "" : " ") + a;
  Log::Info("[Script] " + joined);
  co_return;
}

Task Quit(ScriptCall call) {
  if (!call.ArgCount(0, 0)) co_return;
  Engine::Instance().RequestQuit(0);
  co_return;
}

// The platform's pause and resume, as a focus change of the window gives them.
Task Pause(ScriptCall call) {
  if (!call.ArgCount(0, 0)) co_return;
  ApplicationEvents::Pause();
  co_return;
}

Task Resume(ScriptCall call) {
  if (!call.ArgCount(0, 0)) co_return;
  ApplicationEvents::Resume();
  co_return;
}

}  // namespace

// Reports but does not throw, so the handler must return by itself afterwards. Without a runner
// the message is dropped.
void ScriptCall::Fail(const std::string& message) const {
  if (runner) runner->Fail(line, message);
}

bool ScriptCall::Number(size_t index, double& out) const {
  const std::string& word = args[index];
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out);
  // The whole word must be consumed: "1.5s" stops at the s and is refused. By then out may already
  // hold 1.5, so use it only after a true result.
  if (error != std::errc() || end != word.data() + word.size()) {
    Fail("'" + word + "' is not a number");
    return false;
  }
  return true;
}

bool ScriptCall::Int(size_t index, long long& out) const {
  const std::string& word = args[index];
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out);
  // "3.0" stops at the dot and is refused, as is a value too large for long long.
  if (error != std::errc() || end != word.data() + word.size()) {
    Fail("'" + word + "' is not an integer");
    return false;
  }
  return true;
}

bool ScriptCall::ArgCount(size_t min, size_t max) const {
  if (args.size() >= min && args.size() <= max) return true;
  // The call does not carry its command name, so it is taken from the script line again to find
  // the usage.
  std::string command = ScriptRunner::SplitWords(text).empty() ? "" : ScriptRunner::SplitWords(text)[0];
  Fail("wrong number of arguments; usage: " + ScriptCommands::Usage(command));
  return false;
}

void ScriptCommands::Register(const std::string& name, std::string usage, Handler handler) {
  // Registering a name again replaces its usage and handler.
  Registry()[name] = {std::move(usage), std::move(handler)};
}

// The pointer stays valid while other commands are added, because map entries do not move.
const ScriptCommands::Handler* ScriptCommands::Find(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second.handler;
}

std::string ScriptCommands::Usage(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? name : it->second.usage;
}

std::vector<std::string> ScriptCommands::Names() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : Registry()) names.push_back(name);
  return names;
}

void ScriptCommands::RegisterBuiltins() {
  Register("wait", "wait SECONDS", Wait);
  Register("frames", "frames N", Frames);
  Register("log", "log TEXT", LogLine);
  Register("quit", "quit", Quit);
  Register("pause", "pause", Pause);
  Register("resume", "resume", Resume);
}

}  // namespace engine
