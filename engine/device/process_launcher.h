// Starting the desktop's helper programs (xdg-open, xdg-email, xdg-user-dir) with an
// argument vector and never a shell; children are reaped by a detached thread.
#pragma once

#include <string>
#include <vector>

namespace engine {

// Starts helper programs of the desktop (xdg-open, xdg-email) without a shell: the
// arguments reach the program as they are, so no file name can change the command.
// Device::Processes() gives the installed launcher; tests install a recording one.
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Starts argv[0] (looked up on PATH) with the rest as its arguments and does not wait
  // for it. False, with one "[Device] " line, when it cannot be started.
  virtual bool Start(const std::vector<std::string>& argv) = 0;
  // Whether the program can be found on PATH as an executable file.
  virtual bool IsAvailable(const std::string& program) = 0;
};

// The real launcher: posix_spawnp; each child is reaped by a detached thread.
class DesktopProcessLauncher : public ProcessLauncher {
 public:
  bool Start(const std::vector<std::string>& argv) override;
  bool IsAvailable(const std::string& program) override;

  // Runs the program to its end and gives what it wrote to standard output (at most
  // 64 KiB), or nothing when it cannot be started or exits with an error.
  static bool Capture(const std::vector<std::string>& argv, std::string& output);
  // The executable of that name on PATH (a name with a slash is taken as a path), or "".
  static std::string FindOnPath(const std::string& program);
};

// Test double: records what it is asked to start and starts nothing.
class RecordingProcessLauncher : public ProcessLauncher {
 public:
  bool Start(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return true;
  }
  bool IsAvailable(const std::string& program) override {
    for (const auto& missing : unavailable)
      if (missing == program) return false;
    return true;
  }
  std::vector<std::vector<std::string>> started;
  std::vector<std::string> unavailable;
};

}  // namespace engine
