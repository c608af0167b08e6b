#include "tests/tools/catalogue-server/nats_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/tools/catalogue-server/static_host.h"

extern char** environ;

namespace servertest {

NatsServer::~NatsServer() { Stop(); }

std::string NatsServer::Program() {
  for (const char* path : {"/usr/sbin/nats-server", "/usr/bin/nats-server", "/usr/local/bin/nats-server"})
    if (access(path, X_OK) == 0) return path;
  return {};
}

bool NatsServer::Start(std::string& error, int wanted) {
  port = wanted > 0 ? wanted : port > 0 ? port : StaticHost::FreePort();
  std::string program = Program();
  std::vector<std::string> arguments = {program, "-a", "127.0.0.1", "-p", std::to_string(port), "-l",
                                        folder.File("nats.log")};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Its output goes to its log: a child holding the test's own output open would keep a
  // runner waiting after a crashed test.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid = -1;
    error = "cannot run " + program;
    return false;
  }
  for (int i = 0; i < 200; ++i) {
    std::ifstream log(folder.File("nats.log"));
    std::stringstream text;
    text << log.rdbuf();
    if (text.str().find("Server is ready") != std::string::npos) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      error = "nats-server ended: " + text.str();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  error = "nats-server did not come up on port " + std::to_string(port);
  Stop();
  return false;
}

void NatsServer::Stop() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

}  // namespace servertest
