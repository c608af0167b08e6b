// Small helpers several server tests share: waiting for a condition to come true and
// running the server program itself with its output kept.
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace servertest {

// Polls condition every 10 ms; false when it is still not true after seconds.
inline bool WaitFor(const std::function<bool()>& condition, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Runs numbrush-catalogue-server with arguments, its output and errors added to output;
// its exit code, -1 when it could not run or did not exit.
inline int RunProgram(const std::string& arguments, std::string& output) {
  std::string command = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-catalogue-server " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace servertest
