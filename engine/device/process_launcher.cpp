/*
 * Finds desktop helper programs and runs them with posix_spawnp, passing an argument vector and no
 * shell. IsAvailable rests on FindOnPath, which does its own walk of PATH, while Start and Capture
 * leave the lookup to posix_spawnp. Start returns at once and a detached thread collects the exit
 * status; Capture blocks its caller until the program has closed its output and ended.
 */
#include "engine/device/process_launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {

// The pointers lead into the strings of copy, so copy must stay alive and unchanged until the
// spawn call returns. The closing null marks the end of the vector for the spawn call.
std::vector<char*> Arguments(std::vector<std::string>& copy) {
  std::vector<char*> out;
  for (auto& a : copy) out.push_back(a.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::string DesktopProcessLauncher::FindOnPath(const std::string& program) {
  if (program.empty()) return {};
  auto executable = [](const std::filesystem::path& p) {
    std::error_code error;
    return std::filesystem::is_regular_file(p, error) && access(p.c_str(), X_OK) == 0;
  };
  // A name with a slash is a path, so PATH is not searched for it.
  if (program.find('/') != std::string::npos) return executable(program) ? program : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::filesystem::path candidate = std::filesystem::path(dir) / program;
      if (executable(candidate)) return candidate.string();
    }
    // Steps past the colon. After the last entry end is dirs.size(), so start becomes one more and
    // the loop stops.
    start = end + 1;
  }
  return {};
}

bool DesktopProcessLauncher::IsAvailable(const std::string& program) { return !FindOnPath(program).empty(); }

bool DesktopProcessLauncher::Start(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<std::string> copy = argv;
  std::vector<char*> args = Arguments(copy);
  pid_t child = 0;
  if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) {
    Log::Error("[Device] Cannot start " + argv[0]);
    return false;
  }
  // Reap the child in the background so the game does not wait for the program.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

bool DesktopProcessLauncher::Capture(const std::vector<std::string>& argv, std::string& output) {
  output.clear();
  if (argv.empty()) return false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate made by dup2 has no close-on-exec flag, so it survives into the program as its
  // standard output.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copy = argv;
  std::vector<char*> args = Arguments(copy);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or read below would never see the end of the output.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return false;
  }
  // Reading goes on past the limit, with the surplus dropped, so the program does not block on a
  // full pipe. With 65000 bytes kept, a chunk of 4096 adds only the 536 that still fit.
  constexpr size_t kLimit = 64 * 1024;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    if (output.size() < kLimit) output.append(buffer, static_cast<size_t>(std::min<size_t>(n, kLimit - output.size())));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
