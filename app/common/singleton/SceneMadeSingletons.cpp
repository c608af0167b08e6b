/*
 * Holds one process-wide switch, off until Require(true), that decides whether a missing singleton
 * is reported. While it is off, ReportMissing returns at once.
 */
#include "app/common/singleton/SceneMadeSingletons.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace {

bool required = false;

std::string ReadableName(const char* typeName) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the deleter is free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeName, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : typeName;
}

}  // namespace

void SceneMadeSingletons::Require(bool on) { required = on; }

bool SceneMadeSingletons::Required() { return required; }

void SceneMadeSingletons::ReportMissing(const char* typeName) {
  if (!required) return;
  std::string message = ReadableName(typeName) +
                        "::Instance() was asked for before a scene made one: create it in the builder of "
                        "the scene that owns it, or build that scene first";
  // Logged before the assertion, so that the line is written even where the assertion stops the
  // program.
  engine::Log::Error("[Singleton] " + message);
  NUMBRUSH_ASSERT(!required, message.c_str());
}
