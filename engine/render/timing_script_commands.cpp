#include "engine/render/timing_script_commands.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/automation/script_commands.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

double Seconds(clockid_t clock) {
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds since the kernel started this process (clock-tick resolution), so the time
// before main (loading libraries) counts as well; negative when /proc cannot be read.
double SecondsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // The command name is in parentheses and may hold spaces: fields count after the last ')'.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  // Field 22 of the file is the start time; the state (field 3) is the first read here.
  for (int index = 3; index <= 22 && fields >> field; ++index)
    if (index == 22) startTicks = std::stoull(field);
  long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (startTicks == 0 || ticksPerSecond <= 0) return -1;
  return Seconds(CLOCK_BOOTTIME) - static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
}

// Waits for the end of the frame, so the figures include this frame's drawing.
Task Clock(ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  co_await EndOfFrame();
  RenderSystem* render = RenderSystem::Instance();
  char text[256];
  std::snprintf(text, sizeof text, "[Timing] %s wall %.4f cpu %.4f main %.4f now %.6f frames %lld drawn %lld",
                call.args[0].c_str(), SecondsSinceProcessStart(), Seconds(CLOCK_PROCESS_CPUTIME_ID),
                Seconds(CLOCK_THREAD_CPUTIME_ID), Seconds(CLOCK_MONOTONIC), static_cast<long long>(Time::FrameCount()),
                static_cast<long long>(render ? render->DrawnFrameCount() : 0));
  Log::Info(text);
}

}  // namespace

void RegisterTimingScriptCommands() { ScriptCommands::Register("clock", "clock LABEL", Clock); }

}  // namespace engine
