/*
 * Turns script text into a sequence of awaited commands. Start launches Run as a task of this
 * component, and Run splits each line, finds the handler and waits for it to finish before reading
 * on. A command reports trouble through Fail, which sets a flag that Run checks after the await.
 * SetScript must come before the run, which copies the text when it begins.
 */
#include "engine/automation/script_runner.h"

#include <sstream>

#include "engine/automation/script_commands.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

std::vector<std::string> ScriptRunner::SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // any tells an empty quoted word from no word at all: a "" b gives three words, while extra
  // blanks add none.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

void ScriptRunner::SetScript(std::string scriptText, std::string scriptName) {
  text = std::move(scriptText);
  name = std::move(scriptName);
}

void ScriptRunner::Fail(int line, const std::string& message) {
  // The first failure wins; later ones neither log nor request another quit.
  if (failed) return;
  failed = true;
  Log::Error("[Script] " + name + ":" + std::to_string(line) + ": " + message);
  Engine::Instance().RequestQuit(1);
}

void ScriptRunner::Start() { StartTask(Run(), "script"); }

Task ScriptRunner::Run() {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so messages match the file's own
    // numbering.
    ++number;
    std::vector<std::string> words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    const ScriptCommands::Handler* handler = ScriptCommands::Find(words[0]);
    if (!handler) {
      Fail(number, "unknown command '" + words[0] + "'");
      co_return;
    }
    ScriptCall call;
    call.args.assign(words.begin() + 1, words.end());
    call.line = number;
    call.text = line;
    call.runner = this;
    co_await (*handler)(std::move(call));
    // A quit already requested keeps its exit code, because the request below is not reached.
    if (failed || Engine::Instance().QuitRequested()) {
      finished = true;
      co_return;
    }
  }
  finished = true;
  Engine::Instance().RequestQuit(0);
}

}  // namespace engine
