/*
 * Logs the resident memory of the process as one line, at once and without waiting a frame.
 */
#include "app/automation/MemoryCommands.h"

#include <cstdio>
#include <string>

#include "engine/automation/script_commands.h"
#include "engine/core/heap_memory.h"
#include "engine/core/log.h"

namespace {

engine::Task LogMemory(engine::ScriptCall call) {
  if (!call.ArgCount(0, 0)) co_return;
  char text[64];
  // Dividing by 1024 * 1024 turns bytes into MB: 157286400 bytes print as 150.0.
  std::snprintf(text, sizeof text, "[Memory] resident %.1f MB",
                static_cast<double>(engine::HeapMemory::ResidentBytes()) / (1024.0 * 1024.0));
  engine::Log::Info(text);
}

}  // namespace

void MemoryCommands::Register() { engine::ScriptCommands::Register("log-memory", "log-memory", LogMemory); }
