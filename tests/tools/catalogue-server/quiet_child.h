// Starts a peer program of the tests (nginx, nats-server) with its output to /dev/null:
// a child holding the test's own output open would keep a runner waiting after a crashed
// test. The program writes what matters to its own log.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// arguments[0] is the program's path. True with pid set; false with error filled.
bool StartQuietChild(std::vector<std::string> arguments, pid_t& pid, std::string& error);
