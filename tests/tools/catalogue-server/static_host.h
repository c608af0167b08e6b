// nginx on a free loopback port serving a folder with the repository's static catalogue
// configuration (tools/catalogue-server/deploy/), for the tests of the static export.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace servertest {

class StaticHost {
 public:
  StaticHost() = default;
  ~StaticHost();
  StaticHost(const StaticHost&) = delete;
  StaticHost& operator=(const StaticHost&) = delete;

  // The nginx program, empty when it is not installed.
  static std::string Program();
  // A loopback port that nothing listens on now.
  static int FreePort();
  // Starts nginx on port serving root, over TLS with certFolder's server.pem and
  // server.key when it is given; false with error filled when it does not come up.
  bool Start(const std::string& root, int port, std::string& error, const std::string& certFolder = "");
  void Stop();
  int Port() const { return port; }

 private:
  TempFolder folder;
  pid_t pid = -1;
  int port = 0;
};

}  // namespace servertest
