/*
 * Runs one nats-server child process on a loopback port and reports when it can be used. Start
 * picks the port, launches the program and polls its log file until the ready message shows up,
 * the child exits or the tries run out. The pid ties the calls together: it is positive only while
 * a child is held, and Stop, which the destructor also calls, does nothing without one.
 */
#include "tests/tools/catalogue-server/nats_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/tools/catalogue-server/quiet_child.h"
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
  // A port asked for wins, then the one already held, then a free one, so Start(error) after Stop
  // keeps the address clients were given.
  port = wanted > 0 ? wanted : port > 0 ? port : StaticHost::FreePort();
  std::string program = Program();
  std::vector<std::string> arguments = {program, "-a", "127.0.0.1", "-p", std::to_string(port), "-l",
                                        folder.File("nats.log")};
  if (!StartQuietChild(std::move(arguments), pid, error)) return false;
  // 200 tries of 25 ms give the server about five seconds.
  for (int i = 0; i < 200; ++i) {
    std::ifstream log(folder.File("nats.log"));
    std::stringstream text;
    text << log.rdbuf();
    if (text.str().find("Server is ready") != std::string::npos) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // The child has been reaped here, so its pid must not reach the kill in Stop.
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
  // Waits for the real exit, so the port is let go before a restart.
  waitpid(pid, &status, 0);
  pid = -1;
}

}  // namespace servertest
