/*
 * Checks number and boolean text conversion and, on top of it, reading and writing of a small XML
 * element tree. XmlText turns values into culture-independent text and back, and its parsers
 * return an empty optional for unusable input. XmlDocument writes a tree in a fixed layout and
 * parses both that layout and other valid forms. The sample tree is shared by the writing test and
 * the round-trip test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "engine/storage/xml_document.h"
#include "engine/storage/xml_text.h"

namespace {

using engine::XmlDocument;
using engine::XmlElement;
using engine::XmlText;

TEST(XmlText, FloatsUseTheShortestRoundTripText) {
  struct Case {
    float value;
    const char* text;
  };
  // The text has just enough digits to read back as the same float: 123456792 becomes 123456790,
  // because no other float is nearer to that. Small and large values switch to an exponent of at
  // least two digits, between 0.0001 and 0.00001 at the low end.
  const Case cases[] = {
      {0.0f, "0"},          {-0.0f, "-0"},           {1.0f, "1"},
      {0.5f, "0.5"},        {0.1f, "0.1"},           {0.2f, "0.2"},
      {1.0f / 3, "0.33333334"}, {0.7254902f, "0.7254902"}, {-2.5f, "-2.5"},
      {0.0001f, "0.0001"},  {0.00001f, "1E-05"},     {1.5e-7f, "1.5E-07"},
      {1024.5f, "1024.5"},  {123456792.0f, "123456790"}, {1e9f, "1E+09"},
      {3.4028235e38f, "3.4028235E+38"}, {1.4e-45f, "1E-45"},
      {INFINITY, "INF"},    {-INFINITY, "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlText::FormatFloat(c.value), c.text) << c.text;
  EXPECT_EQ(XmlText::FormatFloat(NAN), "NaN");
}

TEST(XmlText, EveryFloatReadsBackToTheSameBits) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 generator(12345);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns reach tiny, huge and negative floats alike. NaN is skipped because the
    // text "NaN" cannot carry its particular bits.
    uint32_t bits = generator();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isnan(value)) continue;
    std::optional<float> back = XmlText::ParseFloat(XmlText::FormatFloat(value));
    ASSERT_TRUE(back) << XmlText::FormatFloat(value);
    // Bits are compared because 0 and -0 are equal as floats, and a lost sign would go unnoticed.
    uint32_t backBits;
    std::memcpy(&backBits, &*back, sizeof backBits);
    ASSERT_EQ(backBits, bits) << XmlText::FormatFloat(value);
  }
}

TEST(XmlText, ParsesInvariantNumbersOnly) {
  EXPECT_EQ(XmlText::ParseFloat(" 1.5\n"), 1.5f);
  EXPECT_EQ(XmlText::ParseFloat("+2"), 2.0f);
  EXPECT_EQ(XmlText::ParseFloat("1E-05"), 1e-5f);
  EXPECT_EQ(XmlText::ParseFloat("-INF"), -INFINITY);
  EXPECT_TRUE(std::isnan(*XmlText::ParseFloat("NaN")));
  // A float that is too large becomes infinity, whereas ParseInt below refuses 2147483648.
  EXPECT_EQ(XmlText::ParseFloat("1e39"), INFINITY);
  // Spaces are allowed around a number but not inside it, and the whole text must be used: a
  // decimal comma, a trailing letter or a hexadecimal form fails.
  for (const char* bad : {"", " ", "1,5", "1.5x", "abc", "++1", "0x10", "1 2"}) {
    EXPECT_FALSE(XmlText::ParseFloat(bad)) << bad;
  }
  EXPECT_EQ(XmlText::ParseInt(" -42 "), -42);
  EXPECT_EQ(XmlText::ParseInt("+7"), 7);
  for (const char* bad : {"", "1.0", "2147483648", "12a", "--1"}) EXPECT_FALSE(XmlText::ParseInt(bad)) << bad;
  EXPECT_EQ(XmlText::ParseBool("true"), true);
  // Booleans may be digits or lower-case words; "True" is refused because case counts.
  EXPECT_EQ(XmlText::ParseBool(" 0 "), false);
  EXPECT_FALSE(XmlText::ParseBool("True"));
}

XmlElement Sample() {
  XmlElement root("Root");
  root.Add("flag", "true");
  // The list is filled before the next root.Add, so the reference is not used after root has
  // gained more children.
  XmlElement& list = root.Add("list");
  list.Add("int", "1");
  list.Add("int", "-2");
  root.Add("empty");
  root.Add("text", "a<b & c>d");
  XmlElement& nil = root.Add("string");
  nil.nil = true;
  return root;
}

TEST(XmlDocument, WritesTheSerialiserShape) {
  // The declaration says utf-16 although the text is held in a byte string, and the parser must
  // accept that on the way back. There is no newline after the closing tag.
  const char* expected =
      "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
      "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
      "  <flag>true</flag>\n"
      "  <list>\n"
      "    <int>1</int>\n"
      "    <int>-2</int>\n"
      "  </list>\n"
      "  <empty />\n"
      "  <text>a&lt;b &amp; c&gt;d</text>\n"
      "  <string xsi:nil=\"true\" />\n"
      "</Root>";
  EXPECT_EQ(XmlDocument::Write(Sample()), expected);
}

TEST(XmlDocument, ParsesWhatItWritesAndOtherShapes) {
  engine::XmlParseResult back = XmlDocument::Parse(XmlDocument::Write(Sample()));
  ASSERT_TRUE(back.Ok()) << back.message;
  EXPECT_EQ(back.root.name, "Root");
  // The indentation between elements does not count as content, so the five added children come
  // back as five.
  ASSERT_EQ(back.root.children.size(), 5u);
  EXPECT_EQ(back.root.children[1].children[1].text, "-2");
  EXPECT_EQ(back.root.children[3].text, "a<b & c>d");
  EXPECT_TRUE(back.root.children[4].nil);

  // Prefixed names, a default namespace, CRLF, CDATA, no declaration.
  engine::XmlParseResult other = XmlDocument::Parse(
      "<p:Root xmlns:p=\"urn:x\" xmlns=\"urn:y\">\r\n\t<p:flag>true</p:flag><text><![CDATA[<raw>]]></text></p:Root>");
  // Prefixes are removed from names, so p:flag is found as "flag", and markup inside CDATA stays
  // plain text.
  ASSERT_TRUE(other.Ok()) << other.message;
  EXPECT_EQ(other.root.name, "Root");
  ASSERT_NE(other.root.FindChild("flag"), nullptr);
  EXPECT_EQ(other.root.FindChild("text")->text, "<raw>");
}

TEST(XmlDocument, MalformedTextFails) {
  for (const char* bad : {"", "   ", "<Root>", "<Root></Other>", "<a><b></a></b>", "not xml"}) {
    engine::XmlParseResult result = XmlDocument::Parse(bad);
    EXPECT_EQ(result.error, engine::XmlError::Malformed) << bad;
    EXPECT_FALSE(result.message.empty()) << bad;
  }
}

TEST(XmlDocument, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
  };
  // Both inputs are well formed, so only depth separates them: 256 levels must parse and 100000
  // must be refused, with Malformed as the error and no partial tree.
  EXPECT_TRUE(XmlDocument::Parse(nested(256)).Ok());
  engine::XmlParseResult result = XmlDocument::Parse(nested(100000));
  EXPECT_EQ(result.error, engine::XmlError::Malformed);
  EXPECT_TRUE(result.root.children.empty());
}

}  // namespace
