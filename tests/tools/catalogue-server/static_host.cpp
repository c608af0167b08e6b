/*
 * Runs nginx as a child process from a configuration generated in the object's own temporary
 * folder. A test asks for the program and a free port, then Start writes the configuration, spawns
 * nginx and polls the port until it accepts a connection. The pid links Start and Stop: it is
 * positive only while there is a child to signal and reap.
 */
#include "tests/tools/catalogue-server/static_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/tools/catalogue-server/quiet_child.h"

extern char** environ;

namespace servertest {
namespace {

bool Connects(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

StaticHost::~StaticHost() { Stop(); }

std::string StaticHost::Program() {
  for (const char* path : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"})
    if (access(path, X_OK) == 0) return path;
  return {};
}

// Binding to port 0 lets the kernel pick a free port, which getsockname then reads back. The
// socket is closed before returning, so nothing reserves the port until nginx binds it. 0 means
// failure.
int StaticHost::FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

bool StaticHost::Start(const std::string& root, int wanted, std::string& error, const std::string& certFolder) {
  port = wanted;
  std::string deploy = std::string(NUMBRUSH_SOURCE_DIR) + "/tools/catalogue-server/deploy/";
  std::ofstream conf(folder.File("nginx.conf"));
  // As root the workers would run as nobody, who cannot read a private temporary folder.
  if (geteuid() == 0) conf << "user root;\n";
  // With the daemon off, nginx stays the direct child, so the spawned pid is the master that Stop
  // signals and waits for.
  conf << "worker_processes 1;\n"
       << "daemon off;\n"
       << "pid " << folder.File("nginx.pid") << ";\n"
       << "error_log " << folder.File("error.log") << ";\n"
       << "events { worker_connections 256; }\n"
       << "http {\n"
       << "  access_log off;\n"
       << "  client_body_temp_path " << folder.File("body") << ";\n"
       << "  include " << deploy << "catalogue-static-http.conf;\n"
       << "  server {\n"
       << "    listen 127.0.0.1:" << port << (certFolder.empty() ? "" : " ssl") << ";\n"
       << "    root " << root << ";\n";
  if (!certFolder.empty())
    conf << "    ssl_certificate " << certFolder << "/server.pem;\n"
         << "    ssl_certificate_key " << certFolder << "/server.key;\n";
  conf
       << "    include " << deploy << "catalogue-static-server.conf;\n"
       << "  }\n"
       << "}\n";
  // Flushes the configuration to disk before nginx reads it.
  conf.close();
  std::string program = Program();
  std::vector<std::string> arguments = {program, "-p", folder.Path(), "-c", folder.File("nginx.conf")};
  if (!StartQuietChild(std::move(arguments), pid, error)) return false;
  // Up to 200 tries 25 ms apart, about 5 seconds.
  for (int i = 0; i < 200; ++i) {
    if (Connects(port)) return true;
    int status = 0;
    // Stops waiting as soon as nginx exits, for example over a bad configuration. The child is
    // reaped here, so pid is cleared to keep Stop from signalling a number that may be reused.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // The child's output goes to /dev/null, so its error log is the place to learn the reason.
  std::ifstream log(folder.File("error.log"));
  std::stringstream text;
  text << log.rdbuf();
  error = "nginx did not come up on port " + std::to_string(port) + ": " + text.str();
  Stop();
  return false;
}

void StaticHost::Stop() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);  // the master stops its workers
  int status = 0;
  // Waiting leaves no zombie and ensures the master is gone before the temporary folder is
  // removed.
  waitpid(pid, &status, 0);
  pid = -1;
}

}  // namespace servertest
