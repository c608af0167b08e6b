// Interface texts from the game's compiled catalogues (build/<preset>/share/locale, made
// from po/ at build): the language follows the messages culture, plurals follow each
// catalogue's rule, and a missing or damaged catalogue leaves the English source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/settings.h"
#include "engine/device/culture.h"
#include "engine/device/detail/plural_expression.h"
#include "engine/device/translations.h"
#include "tests/support/temp_folder.h"

namespace {
using engine::Culture;
using engine::Translations;

// Points the translations at the catalogues of the build and clears the location and the forced
// locale after each test, as both are static and would reach into later tests.
class TranslationsTest : public ::testing::Test {
 public:
  void SetUp() override {
    Translations::SetLocation(std::string(NUMBRUSH_BINARY_DIR) + "/share/locale");
    // Only the French catalogue is looked for, as a sign that the whole set was built. Without it
    // the tests are skipped, not failed.
    if (!std::filesystem::exists(std::string(NUMBRUSH_BINARY_DIR) + "/share/locale/fr/LC_MESSAGES/numbrush.mo"))
      GTEST_SKIP() << "the catalogues are not built (target numbrush_translations)";
  }
  void TearDown() override {
    Culture::SetCommandLineLocale("");
    Translations::SetLocation("");
  }
};

// Regional names lead to the catalogue of their language: de_DE.UTF-8 to German, ar-EG to Arabic.
// Japanese has no translation here and shows the English source, as does a text that is in no
// catalogue. The locale changes from row to row without a new location, so the language must be
// picked again each time.
TEST_F(TranslationsTest, TextsFollowTheMessagesCulture) {
  struct Case {
    const char* locale;
    const char* save;
    bool rightToLeft;
  };
  const Case cases[] = {
      {"en-US", "Save", false}, {"fr-FR", "Enregistrer", false}, {"de_DE.UTF-8", "Speichern", false},
      {"es", "Guardar", false}, {"ar-EG", "حفظ", true},          {"ja-JP", "Save", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    Culture::SetCommandLineLocale(c.locale);
    EXPECT_EQ(Translations::Get("Save"), c.save);
    EXPECT_EQ(Translations::IsRightToLeft(), c.rightToLeft);
    EXPECT_EQ(Translations::Get("a text no catalogue has"), "a text no catalogue has");
  }
}

// French counts 0 as singular, English does not. Arabic has separate wordings for 0, 1 and 2 that
// leave the number out; 103 takes the same form as 5, and 100 reads like 11.
TEST_F(TranslationsTest, PluralsTakeEachLanguagesForms) {
  struct Case {
    const char* locale;
    unsigned long count;
    const char* text;
  };
  const Case cases[] = {
      {"en-US", 1, "1 picture"},  {"en-US", 0, "0 pictures"}, {"fr", 0, "0 image"},     {"fr", 1, "1 image"},
      {"fr", 2, "2 images"},      {"de", 1, "1 Bild"},        {"de", 7, "7 Bilder"},    {"ar", 0, "لا صور"},
      {"ar", 1, "صورة واحدة"},    {"ar", 2, "صورتان"},        {"ar", 5, "5 صور"},       {"ar", 11, "11 صورة"},
      {"ar", 100, "100 صورة"},    {"ar", 103, "103 صور"},
  };
  for (const Case& c : cases) {
    Culture::SetCommandLineLocale(c.locale);
    EXPECT_EQ(Translations::GetPlural("{0} picture", "{0} pictures", c.count), c.text) << c.locale << " " << c.count;
  }
}

TEST_F(TranslationsTest, ADamagedCatalogueLeavesTheSourceTexts) {
  TempFolder temp;
  std::filesystem::create_directories(temp.Path() + "/fr/LC_MESSAGES");
  std::ifstream good(std::string(NUMBRUSH_BINARY_DIR) + "/share/locale/fr/LC_MESSAGES/numbrush.mo", std::ios::binary);
  // The extra parentheses around the first argument keep the compiler from taking the line for a
  // function declaration.
  std::string bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
  // Cut inside the tables, then a count far beyond the file: neither may read past the end.
  for (const std::string& damaged : {bytes.substr(0, 40), bytes.substr(0, 8) + std::string("\xff\xff\xff\x7f", 4) + bytes.substr(12)}) {
    // Bytes 8 to 11 of a .mo file hold the number of texts, which the second variant overwrites.
    // The stream closes at the end of this statement, so the damaged file is complete before it is
    // read.
    std::ofstream(temp.Path() + "/fr/LC_MESSAGES/numbrush.mo", std::ios::binary) << damaged;
    Translations::SetLocation(temp.Path());
    Culture::SetCommandLineLocale("fr");
    EXPECT_EQ(Translations::Get("Save"), "Save");
    EXPECT_EQ(Translations::LoadedLanguage(), "");
  }
}

// A rule is a C expression in n whose value is the form's index; a comparison gives 0 or 1. Arabic
// 110 leaves 10 after % 100 and takes form 3, 111 leaves 11 and takes 4, 200 leaves 0 and falls
// through to 5. Polish 22 takes form 1, but 12 takes 2: its last digit fits, yet 12 is neither
// below 10 nor at least 20. Division by zero yields form 0 instead of a crash.
TEST(PluralExpressionTest, EvaluatesGettextRules) {
  struct Case {
    const char* rule;
    unsigned long n;
    unsigned long form;
  };
  const char* arabic = "(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5)";
  const char* polish = "(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)";
  const Case cases[] = {
      {"n != 1", 1, 0}, {"n != 1", 0, 1}, {"(n > 1)", 1, 0}, {"(n > 1)", 2, 1}, {"0", 5, 0},
      {arabic, 0, 0},   {arabic, 2, 2},   {arabic, 3, 3},   {arabic, 110, 3}, {arabic, 111, 4}, {arabic, 200, 5},
      {polish, 1, 0},   {polish, 22, 1},  {polish, 12, 2},  {"!(n == 1)", 1, 0}, {"n / 0", 3, 0},
  };
  for (const Case& c : cases) {
    auto rule = engine::detail::PluralExpression::Parse(c.rule);
    ASSERT_NE(rule, nullptr) << c.rule;
    EXPECT_EQ(rule->Evaluate(c.n), c.form) << c.rule << " n=" << c.n;
  }
  // Each of these breaks the grammar in its own way, such as a missing operand, a ? without its :,
  // an open bracket or an unknown name. Parse must refuse the whole rule and not use the part it
  // could read.
  for (const char* bad : {"", "n ==", "n ? 1", "(n", "x", "n = 1", "n ! 1"})
    EXPECT_EQ(engine::detail::PluralExpression::Parse(bad), nullptr) << bad;
}

}  // namespace
