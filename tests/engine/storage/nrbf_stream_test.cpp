/*
 * Checks reading and writing of a binary record stream whose root object is a single string. Small
 * helpers put together headers, string records and integers byte by byte, so the tests can build
 * valid streams the writer would not produce, as well as damaged ones. The reader walks the
 * records up to the end marker and returns the string whose id matches the root id in the header,
 * or an error with empty text. Lengths and offsets count UTF-8 bytes, not characters.
 */
#include "engine/storage/nrbf_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

using engine::NrbfError;
using engine::NrbfStream;

// Bytes built by hand from the published record layouts, little-endian Int32 fields.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  // The cast keeps the byte's bit pattern even where char is signed, so 0xFF stays 0xFF.
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

std::string Int32(int32_t v) {
  // Shifting the unsigned form is well defined for negative values too: -1 becomes FF FF FF FF,
  // and 300 becomes 2C 01 00 00.
  auto u = static_cast<uint32_t>(v);
  return Bytes({static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF),
                static_cast<int>(u >> 24)});
}

// SerializationHeaderRecord: RecordTypeEnum 0, RootId, HeaderId, MajorVersion, MinorVersion.
std::string Header(int32_t rootId = 1) { return Bytes({0}) + Int32(rootId) + Int32(-1) + Int32(1) + Int32(0); }

// BinaryObjectString: RecordTypeEnum 6, ObjectId, LengthPrefixedString.
std::string ObjectString(int32_t id, const std::string& lengthPrefix, const std::string& text) {
  // The length prefix is passed separately from the text, so a test can state a length that does
  // not fit it.
  return Bytes({6}) + Int32(id) + lengthPrefix + text;
}

const std::string kMessageEnd = Bytes({11});

TEST(NrbfStream, WritesTheHandBuiltLayout) {
  std::string text = "<a>é</a>";  // 9 UTF-8 bytes
  // Spelled out without Header and ObjectString, so a mistake in those helpers cannot hide here.
  // The header takes 17 bytes, then come the record type, a four-byte id and the length 9.
  std::string expected = Bytes({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0}) +
                         Bytes({6, 1, 0, 0, 0, 9}) + text + Bytes({11});
  EXPECT_EQ(NrbfStream::WriteStringRoot(text), expected);
  engine::NrbfStringResult read = NrbfStream::ReadStringRoot(expected);
  ASSERT_TRUE(read.Ok()) << engine::NrbfErrorName(read.error);
  EXPECT_EQ(read.text, text);
}

// The length prefix takes one byte per 7 bits: 127 fits one, 128 needs two, 16384 three.
TEST(NrbfStream, LengthPrefixUsesSevenBitGroups) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  // For 300 the low seven bits are 44, or 0x2C; more follow, so the high bit is set and gives
  // 0xAC. The rest, 300 >> 7 = 2, is the second byte.
  const Case cases[] = {
      {0, Bytes({0})},          {127, Bytes({0x7F})},           {128, Bytes({0x80, 0x01})},
      {300, Bytes({0xAC, 0x02})}, {16384, Bytes({0x80, 0x80, 0x01})},
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    std::string stream = NrbfStream::WriteStringRoot(text);
    // The prefix starts at 22: 17 header bytes, 1 for the record type and 4 for the id. With 300
    // characters the total is 22 + 2 + 300 + 1 = 325, the last byte being the end marker.
    EXPECT_EQ(stream.substr(22, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(stream.size(), 22 + c.prefix.size() + c.length + 1) << c.length;
    engine::NrbfStringResult read = NrbfStream::ReadStringRoot(stream);
    ASSERT_TRUE(read.Ok()) << c.length;
    EXPECT_EQ(read.text, text);
  }
}

TEST(NrbfStream, ReadsAnyWellFormedStreamWithAStringRoot) {
  // A library record and another string before the root, and a root id other than 1.
  std::string library = Bytes({12}) + Int32(2) + Bytes({3}) + "Lib";
  // The header names 5 as the root, so the reader must step over the library record, the string
  // with id 3 and the one-byte record 10. Taking the first string would give "other".
  std::string stream = Header(5) + library + ObjectString(3, Bytes({5}), "other") + Bytes({10}) +
                       ObjectString(5, Bytes({4}), "root") + kMessageEnd;
  engine::NrbfStringResult read = NrbfStream::ReadStringRoot(stream);
  ASSERT_TRUE(read.Ok()) << engine::NrbfErrorName(read.error);
  EXPECT_EQ(read.text, "root");
  // A two-byte prefix for a short string is still a valid 7-bit encoding.
  read = NrbfStream::ReadStringRoot(Header() + ObjectString(1, Bytes({0x83, 0x00}), "abc") + kMessageEnd);
  // 0x83 0x00 decodes as 3 plus 0 times 128, so the length is 3.
  ASSERT_TRUE(read.Ok());
  EXPECT_EQ(read.text, "abc");
}

TEST(NrbfStream, DamagedStreamsFailWithTheirReason) {
  // The cases reuse parts of this stream: substr(1) drops its first byte and substr(17) drops the
  // whole header.
  const std::string good = NrbfStream::WriteStringRoot("hello");
  struct Case {
    const char* name;
    std::string bytes;
    NrbfError error;
  };
  // Close pairs separate the errors: a bare header is Truncated, but a header followed by an end
  // marker is MissingRoot. In the overlong prefix the fifth byte adds 16 << 28, which is 2^32 and
  // no longer fits 32 bits. In the last case the header asks for id 2 while the only string has id
  // 1.
  const Case cases[] = {
      {"empty", "", NrbfError::Truncated},
      {"header only", Header(), NrbfError::Truncated},
      {"no message end", Header() + ObjectString(1, Bytes({5}), "hello"), NrbfError::Truncated},
      {"wrong first record", Bytes({6}) + good.substr(1), NrbfError::BadHeader},
      {"wrong version", Bytes({0}) + Int32(1) + Int32(-1) + Int32(2) + Int32(0) + good.substr(17), NrbfError::BadHeader},
      {"unknown record type", Header() + Bytes({0x63}) + good.substr(17), NrbfError::UnsupportedRecord},
      {"length past the end", Header() + ObjectString(1, Bytes({50}), "hello") + kMessageEnd, NrbfError::BadLength},
      {"length prefix too long", Header() + ObjectString(1, Bytes({0x80, 0x80, 0x80, 0x80, 0x10}), "") + kMessageEnd,
       NrbfError::BadLength},
      {"length prefix cut", Header() + Bytes({6}) + Int32(1) + Bytes({0x80}), NrbfError::Truncated},
      {"class root", Header() + Bytes({5}) + Int32(1) + Bytes({0, 0, 0}), NrbfError::RootNotString},
      {"array root", Header() + Bytes({17}) + Int32(1) + Int32(0) + kMessageEnd, NrbfError::RootNotString},
      {"no root object", Header() + kMessageEnd, NrbfError::MissingRoot},
      {"root id unused", Header(2) + ObjectString(1, Bytes({2}), "no") + kMessageEnd, NrbfError::MissingRoot},
  };
  for (const Case& c : cases) {
    engine::NrbfStringResult read = NrbfStream::ReadStringRoot(c.bytes);
    EXPECT_EQ(read.error, c.error) << c.name << ": " << engine::NrbfErrorName(read.error);
    // A failed read never hands back partial text.
    EXPECT_TRUE(read.text.empty()) << c.name;
  }
}

// Every cut of a valid stream fails cleanly, never reading past the end.
TEST(NrbfStream, EveryTruncationFails) {
  // 200 bytes need a two-byte prefix, so the cuts from 0 to 224 of the 225 bytes also fall between
  // the prefix bytes and just before the end marker.
  const std::string good = NrbfStream::WriteStringRoot(std::string(200, 'z'));
  for (size_t length = 0; length < good.size(); ++length) {
    engine::NrbfStringResult read = NrbfStream::ReadStringRoot(std::string_view(good).substr(0, length));
    EXPECT_FALSE(read.Ok()) << length;
  }
}

}  // namespace
