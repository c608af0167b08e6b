/*
 * Checks that the view box of an SVG text is read as four numbers, that unsupported spellings give
 * no result, and that the process locale does not affect the decimal point. The locale test
 * switches the whole process to a comma-decimal locale, so it must switch back before it can
 * return early.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <filesystem>

#include "app/persistence/Utils.h"
#include "tests/support/temp_folder.h"

namespace {

using SVG::Utils;

TEST(GetViewBox, ReadsTheFourNumbersOfTheAttribute) {
  struct Case {
    const char* svg;
    engine::Rect box;
  };
  const Case cases[] = {
      {"<svg viewBox=\"0 0 512 512\">", {0, 0, 512, 512}},
      {"<svg width=\"1\" viewBox=\"0 0 1024.5 768\" height=\"2\">", {0, 0, 1024.5f, 768}},
      {"<svg viewBox=\"-10.25 5e1 1E2 0.5\"/>", {-10.25f, 50, 100, 0.5f}},
      {"1 2 3 4\"", {1, 2, 3, 4}},  // no attribute: the scan starts at the beginning
  };
  for (const Case& c : cases) {
    std::optional<engine::Rect> box = Utils::GetViewBox(c.svg);
    ASSERT_TRUE(box) << c.svg;
    EXPECT_EQ(*box, c.box) << c.svg;
  }
}

// Separators must be one space each and the value must end in a double quote, so commas, a doubled
// space, single quotes and an unclosed value all fail.
TEST(GetViewBox, FailsOnTextsItDoesNotRead) {
  for (const char* svg : {"", "<svg width=\"5\">", "<svg viewBox=\"0,0,5,5\">", "<svg viewBox=\"0  0 5 5\">",
                          "<svg viewBox='0 0 5 5'>", "<svg viewBox=\"0 0 5 5", "<svg viewBox=\"0 0 a 5\">",
                          "<svg viewBox=\"0 0 5\">", "viewBox="}) {
    EXPECT_FALSE(Utils::GetViewBox(svg)) << svg;
  }
}

// Builds a comma-decimal locale in a temporary folder when the system has none, so the
// test does not need the machine's locale set-up.
bool UseCommaDecimalLocale(const TempFolder& folder) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
  if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return false;
  std::string command = "localedef -i de_DE -f UTF-8 '" + folder.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  // The variable is set only around the setlocale call, so later locale lookups do not search the
  // temporary folder.
  setenv("LOCPATH", folder.Path().c_str(), 1);
  bool set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  return set;
}

TEST(GetViewBox, IgnoresACommaDecimalLocale) {
  TempFolder folder;
  if (!UseCommaDecimalLocale(folder)) GTEST_SKIP() << "no de_DE.UTF-8 locale could be set (install 'locales')";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
  // Proves the locale is really active; otherwise the test could pass without testing anything.
  EXPECT_STREQ(buffer, "1,5") << "the locale is not comma-decimal";
  std::optional<engine::Rect> box = Utils::GetViewBox("<svg viewBox=\"0 0 1024.5 768\">");
  // Restored before the assertions, since a failing ASSERT_TRUE returns at once and would leave
  // later tests in the comma locale.
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->width, 1024.5f);
  EXPECT_EQ(box->height, 768.0f);
}

}  // namespace
