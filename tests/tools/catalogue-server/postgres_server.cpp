/*
 * Runs a throwaway PostgreSQL cluster by calling its command line programs one after another.
 * Start creates the cluster once and starts it, Sql sends statements through psql, and Stop shuts
 * it down while keeping data and port for the next Start. They all go through Run, which forks,
 * drops root where needed and collects the output from run.log in the cluster's folder.
 */
#include "tests/tools/catalogue-server/postgres_server.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/catalogue-server/static_host.h"

namespace servertest {
namespace {

constexpr const char* kDirectory = "/usr/lib/postgresql/15/bin";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

PostgresServer::PostgresServer() {
  char pattern[] = "/tmp/numbrush-pg-XXXXXX";
  // If mkdtemp fails, folder stays empty; Start reports that and the destructor then removes
  // nothing.
  if (mkdtemp(pattern)) folder = pattern;
}

PostgresServer::~PostgresServer() {
  // The server must be down before its data folder is deleted. The error code overload keeps a
  // failed removal from throwing out of the destructor.
  Stop();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

std::string PostgresServer::Programs() {
  std::string initdb = std::string(kDirectory) + "/initdb", pgCtl = std::string(kDirectory) + "/pg_ctl";
  return access(initdb.c_str(), X_OK) == 0 && access(pgCtl.c_str(), X_OK) == 0 ? kDirectory : "";
}

// Runs a program to its end with its output in a file of the folder; under root as
// "nobody". The argument list is made before fork, so that the child only calls what is
// safe between fork and exec.
bool PostgresServer::Run(std::vector<std::string> arguments, std::string& output) const {
  std::string log = File("run.log");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  uid_t uid = geteuid();
  gid_t gid = getegid();
  if (uid == 0) {
    passwd* nobody = getpwnam("nobody");
    if (!nobody) {
      output = "no user nobody to run PostgreSQL as";
      return false;
    }
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  bool asOther = geteuid() == 0;
  pid_t pid = fork();
  if (pid == 0) {
    // O_TRUNC makes the log hold this run alone, which is what the parent reads back as output.
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (asOther && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) {
    output = "cannot fork";
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  output = ReadAll(log);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PostgresServer::Start(std::string& error) {
  if (running) return true;
  std::string programs = Programs();
  if (programs.empty()) {
    error = "PostgreSQL is not installed";
    return false;
  }
  std::string output;
  if (folder.empty()) {
    error = "cannot make a folder for PostgreSQL under /tmp";
    return false;
  }
  if (!created) {
    if (geteuid() == 0) {
      passwd* nobody = getpwnam("nobody");
      // mkdtemp makes the folder with mode 0700, so nobody could not enter it without becoming its
      // owner.
      if (!nobody || chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        error = "cannot give the PostgreSQL folder to nobody";
        return false;
      }
    }
    if (!Run({programs + "/initdb", "-D", File("data"), "-U", "numbrush", "-A", "trust", "-E", "UTF8",
              "--locale=C", "--no-sync"},
             output)) {
      error = "initdb failed: " + output;
      return false;
    }
    // Set only after initdb succeeds. The port is chosen here as well, so later starts skip this
    // block and reuse it.
    created = true;
    port = StaticHost::FreePort();
  }
  // Durability is of no use to a test's throwaway cluster; without it writes are fast.
  std::string settings = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port) + " -k " + folder +
                         " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
  if (!Run({programs + "/pg_ctl", "-D", File("data"), "-l", File("postgres.log"), "-o", settings, "-w",
            "-t", "30", "start"},
           output)) {
    // The server writes its own messages to postgres.log, so output from pg_ctl alone may not say
    // why the start failed.
    error = "pg_ctl start failed: " + output + ReadAll(File("postgres.log"));
    return false;
  }
  running = true;
  return true;
}

void PostgresServer::Stop() {
  if (!running) return;
  std::string output;
  // Fast mode disconnects open sessions rather than waiting for clients to leave, so a test may
  // stop the server under live connections.
  Run({Programs() + "/pg_ctl", "-D", File("data"), "-m", "fast", "-w", "-t", "30", "stop"}, output);
  running = false;
}

std::string PostgresServer::Address(const std::string& database) const {
  return "postgresql://numbrush@127.0.0.1:" + std::to_string(port) + "/" + database;
}

bool PostgresServer::Sql(const std::string& database, const std::string& sql, std::string& output) const {
  // -X skips any psqlrc, and -q, -t and -A leave bare rows without headers or padding, so output
  // can be compared as text. ON_ERROR_STOP makes a failed statement show in the exit code, which
  // Run turns into false.
  return Run({Programs() + "/psql", "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
              std::to_string(port), "-U", "numbrush", "-d", database, "-c", sql},
             output);
}

}  // namespace servertest
