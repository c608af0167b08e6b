// A PostgreSQL server of the tests' own: initdb in a temporary folder and pg_ctl on a
// free loopback port (stopped and started again on the same port, as an outage). The
// server refuses to run as root, so under root (CI) its programs run as the user
// "nobody", who is given the folder. The folder is under /tmp whatever TMPDIR says: that
// user must reach it, and the server's socket path must stay short.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>


namespace servertest {

class PostgresServer {
 public:
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // The folder of initdb and pg_ctl, empty when PostgreSQL is not installed.
  static std::string Programs();
  // Creates the cluster the first time, then starts it (on the same port after Stop).
  bool Start(std::string& error);
  void Stop();
  bool Running() const { return running; }
  int Port() const { return port; }
  // postgresql://numbrush@127.0.0.1:PORT/DATABASE (the cluster trusts loopback).
  std::string Address(const std::string& database) const;
  // Runs SQL with psql in database; the output of the last statement, or false.
  bool Sql(const std::string& database, const std::string& sql, std::string& output) const;

 private:
  bool Run(std::vector<std::string> arguments, std::string& output) const;
  std::string File(const std::string& name) const { return folder + "/" + name; }

  std::string folder;
  int port = 0;
  bool created = false;
  bool running = false;
};

}  // namespace servertest
