/*
 * Checks the helpers that copy JSON members into typed variables and parse text without throwing.
 * The variable's type decides which JSON values Read accepts; on anything else Read returns false
 * and leaves the variable untouched, so callers set their defaults beforehand. A missing or null
 * member is normal and silent, while a wrong type or unparsable text is logged as a warning.
 */
#include "engine/storage/json_mapping.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

using engine::JsonMapping;

TEST(JsonMapping, ReadsPresentMembersOfTheRightType) {
  // The member "extra" is never asked for and causes no log line, so unknown members are
  // tolerated.
  nlohmann::json object = nlohmann::json::parse(R"({"s":"text","i":-7,"b":true,"f":0.25,"extra":[1,2]})");
  std::string s = "default";
  int i = 1;
  bool b = false;
  float f = 0;
  engine::LogCapture log;
  EXPECT_TRUE(JsonMapping::Read(object, "s", s, "T"));
  EXPECT_TRUE(JsonMapping::Read(object, "i", i, "T"));
  EXPECT_TRUE(JsonMapping::Read(object, "b", b, "T"));
  EXPECT_TRUE(JsonMapping::Read(object, "f", f, "T"));
  EXPECT_EQ(s, "text");
  EXPECT_EQ(i, -7);
  EXPECT_TRUE(b);
  // 0.25 has an exact binary form, so an exact comparison works.
  EXPECT_EQ(f, 0.25f);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(JsonMapping, MissingOrNullMembersKeepDefaultsSilently) {
  nlohmann::json object = nlohmann::json::parse(R"({"n":null})");
  std::string s = "default";
  int i = 3;
  engine::LogCapture log;
  EXPECT_FALSE(JsonMapping::Read(object, "absent", s, "T"));
  EXPECT_FALSE(JsonMapping::Read(object, "n", i, "T"));
  // An array in place of the object is treated as having no members, again without a warning.
  EXPECT_FALSE(JsonMapping::Read(nlohmann::json::array(), "s", s, "T"));
  EXPECT_EQ(s, "default");
  EXPECT_EQ(i, 3);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(JsonMapping, WrongTypesKeepDefaultsWithOneWarningEach) {
  // Each value is unusable as an int: text, fraction, outside 32 bits, boolean, object.
  for (const char* value : {R"("12")", "1.5", "2147483648", "-2147483649", "true", "{}"}) {
    // The raw text is spliced in as the value, for example {"v":1.5}. The first entry carries its
    // own quotes, so it is a JSON string and must not be converted to 12.
    nlohmann::json object = nlohmann::json::parse(std::string(R"({"v":)") + value + "}");
    int field = 9;
    // A fresh capture for each value, so the count of 1 is per value and not for the whole loop.
    engine::LogCapture log;
    EXPECT_FALSE(JsonMapping::Read(object, "v", field, "Rec")) << value;
    EXPECT_EQ(field, 9) << value;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << value;
    // The label passed as the last argument appears in the warning, which tells the reader which
    // record was wrong.
    EXPECT_TRUE(log.Contains("Rec")) << value;
  }
  nlohmann::json object = nlohmann::json::parse(R"({"s":5,"max":2147483647})");
  std::string s = "keep";
  EXPECT_FALSE(JsonMapping::Read(object, "s", s, "Rec"));
  EXPECT_EQ(s, "keep");
  // The largest 32-bit value is still accepted; 2147483648 in the loop above is one past it.
  int max = 0;
  EXPECT_TRUE(JsonMapping::Read(object, "max", max, "Rec"));
  EXPECT_EQ(max, 2147483647);
}

TEST(JsonMapping, ParseFailsCleanly) {
  engine::LogCapture log;
  EXPECT_FALSE(JsonMapping::Parse("{\"a\":", "T"));
  EXPECT_FALSE(JsonMapping::Parse("", "T"));
  EXPECT_FALSE(JsonMapping::ParseObject("[1]", "T"));
  EXPECT_TRUE(JsonMapping::ParseObject(R"({"a":1})", "T"));
  // One warning each for the cut text, the empty text and the array that is valid JSON but no
  // object. The successful parse adds none.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
  // Invalid UTF-8 is written replaced, not thrown.
  EXPECT_NO_THROW(JsonMapping::Write(nlohmann::json(std::string("\xff"))));
}

}  // namespace
