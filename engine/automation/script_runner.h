// Runs a headless script as a task of one component, line by line, and quits the
// engine when it ends. Blank lines and '#' lines are skipped; an unknown or failed
// command ends the run with exit code 1 and one error line naming the script line.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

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
