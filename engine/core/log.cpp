/*
 * Turns each message into one line free of control characters and hands it to stderr, an optional
 * file and the registered sinks. Write escapes the text, does the stderr and file output under one
 * mutex, and calls the sinks after releasing it. The static methods share a single LogState.
 * LogCapture is a sink bound to an object's lifetime, registered by its constructor and removed by
 * its destructor.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // the game is single-threaded; worker threads of libraries may log too
  LogLevel consoleLevel = LogLevel::Info;
  FILE* file = nullptr;
  int nextSinkId = 1;
  std::map<int, Log::Sink> sinks;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

std::string Log::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the < 0x20 test, so
    // UTF-8 text would be escaped without this cast.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view raw) {
  bool clean = std::none_of(raw.begin(), raw.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  // escaped has to live as long as text, which may view into it; text without control characters
  // is passed on without a copy.
  std::string escaped = clean ? std::string() : Escape(raw);
  std::string_view text = clean ? raw : std::string_view(escaped);
  LogState& s = State();
  std::map<int, Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (level >= s.consoleLevel)
      std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    if (s.file) {
      std::time_t now = std::time(nullptr);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
      std::fprintf(s.file, "%s [%s] %.*s\n", stamp, LogLevelName(level), static_cast<int>(text.size()), text.data());
      std::fflush(s.file);
    }
    // Copied so the sinks run unlocked: a sink that logs, or adds or removes sinks, would
    // otherwise lock this non-recursive mutex a second time.
    sinks = s.sinks;
  }
  for (auto& [id, sink] : sinks) sink(level, text);
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = level;
}

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  // The previous file is already closed here, so a failed open leaves no log file at all.
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
  return s.file != nullptr || path.empty();
}

void Log::CloseFile() { OpenFile(""); }

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextSinkId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

LogCapture::LogCapture() {
  // The view is only good during the call, so the text is copied.
  sinkId = Log::AddSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& line : lines)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (const auto& line : lines)
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (const auto& line : lines) n += line.level == level;
  return n;
}

}  // namespace engine
