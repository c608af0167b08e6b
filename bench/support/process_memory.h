// Memory figures of the benchmark's own process, read from /proc/self/status, for the
// counters that compare a run's footprint with its target.
#pragma once

#include <cstring>
#include <fstream>
#include <string>

namespace bench {

// The value of a /proc/self/status line such as "VmRSS:" or "VmHWM:" in megabytes; 0
// when the line is missing.
inline double StatusMegabytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
  return 0;
}

}  // namespace bench
