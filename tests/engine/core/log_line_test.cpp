// One log call is one line wherever it goes: text from outside (catalogue names, file
// names, server answers) cannot forge a line of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"

namespace {

using engine::Log;
using engine::LogCapture;

TEST(LogLine, ControlCharactersAreEscapedInEverySink) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("numbrush_log_line_" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(file);
  ASSERT_TRUE(Log::OpenFile(file.string()));
  LogCapture capture;
  // The NUL is added as a single char because a string literal passed to std::string would end at
  // an embedded zero and drop the rest.
  const std::string name = std::string("valley\n2026-01-01 00:00:00 [error] forged\r\x1b[2J\x7f") + '\0' + "end";
  Log::Info("[SVGManager] Loading " + name);
  Log::CloseFile();

  // Asserted rather than expected, since the next line reads element 0.
  ASSERT_EQ(capture.Lines().size(), 1u);
  const std::string& line = capture.Lines()[0].text;
  EXPECT_EQ(line, "[SVGManager] Loading valley\\x0A2026-01-01 00:00:00 [error] forged\\x0D\\x1B[2J\\x7F\\x00end");

  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  // The one newline left is the record's own terminator; a raw newline from the name would raise
  // the count to 2.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("valley\\x0A2026"), std::string::npos);
  std::filesystem::remove(file);
}

TEST(LogLine, PrintableTextIsUnchanged) {
  LogCapture capture;
  // Bytes above 0x7F and a backslash already in the text pass through, so escaped output cannot be
  // told from text that looked escaped before.
  const std::string text = "[Net] GET https://example.org/a b?c=\"d\" \xC3\xA9t\xC3\xA9 \\x0A stays";
  Log::Warning(text);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].text, text);
  // Tab counts as a control character too: 9 becomes \x09.
  EXPECT_EQ(Log::Escape("tab\there"), "tab\\x09here");
}

}  // namespace
