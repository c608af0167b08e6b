/*
 * Spawns a program with the caller's arguments and environment, its standard output and error
 * opened on /dev/null in the child only.
 */
#include "tests/tools/catalogue-server/quiet_child.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

bool StartQuietChild(std::vector<std::string> arguments, pid_t& pid, std::string& error) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int spawned = posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) return true;
  // posix_spawn returns an error number on failure; -1 makes a later StaticHost::Stop do nothing.
  pid = -1;
  error = "cannot run " + arguments[0];
  return false;
}
