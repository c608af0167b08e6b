// engine/core logging: three levels to stderr, to a log file in the data folder, and
// to any capture a test installs. Lines of a module carry its prefix ("[Net] ...").
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  // Every call is one line: control characters in the text (a newline in a name that
  // came from outside would forge a line) are written as \xNN, in every sink.
  static void Write(LogLevel level, std::string_view text);
  // The text with control characters (below 0x20, and DEL) as \xNN.
  static std::string Escape(std::string_view text);

  // Lines below this level are dropped from stderr (files and captures get all).
  static void SetConsoleLevel(LogLevel level);
  // Appends every line to this file (created if missing); empty path closes it.
  static bool OpenFile(const std::string& path);
  static void CloseFile();

  // Sinks receive every line; the returned id removes them.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects log lines while alive (tests read what was logged).
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return lines; }
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear() { lines.clear(); }

 private:
  int sinkId = -1;
  std::vector<Line> lines;
};

}  // namespace engine
