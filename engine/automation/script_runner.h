#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// Runs a script, line by line, as a task; quits the engine when it ends. Blank lines
// and lines starting with '#' are skipped. An unknown command or a failed one ends
// the run with exit code 1 and one error line naming the script line.
class ScriptRunner : public Component {
 public:
  // Splits a line into words; "double quotes" keep spaces inside a word.
  static std::vector<std::string> SplitWords(const std::string& line);

  void SetScript(std::string scriptText, std::string scriptName);
  void Fail(int line, const std::string& message);
  bool Failed() const { return failed; }
  bool Finished() const { return finished; }

 protected:
  void Start() override;

 private:
  Task Run();

  std::string text;
  std::string name;
  bool failed = false;
  bool finished = false;
};

}  // namespace engine
