/*
 * Spawns a program directly from an argument list, blocks until it ends and folds every kind of
 * failure into -1.
 */
#include "tools/render/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace render_tools {

int RunProgram(const std::vector<std::string>& argv) { return RunProgram(argv, {}, {}); }

int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
               const std::string& errorFile) {
  if (argv.empty()) return -1;
  // These arrays only borrow the strings' characters, so the vectors must stay unchanged until the
  // spawn; each ends with a null pointer.
  std::vector<char*> raw, environment;
  for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  for (char** e = environ; *e; ++e) environment.push_back(*e);
  for (const auto& e : extraEnvironment) environment.push_back(const_cast<char*>(e.c_str()));
  environment.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Applied in the child only; the caller's own standard error stays put.
  if (!errorFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // Exit code 3 returns 3; death by a signal returns -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace render_tools
