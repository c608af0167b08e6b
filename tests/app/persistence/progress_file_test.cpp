/*
 * Checks how a player's artwork record is turned into bytes, stored, read back and reported on
 * when it is missing or damaged. The record becomes XML text, which is wrapped as a single string
 * in a small binary stream. HandBuiltStream builds that wrapping without the code under test, so
 * the writer and the reader are each held to fixed bytes and not merely to each other. Tests that
 * touch the disk save or write a file by name, load it by the same name, then compare the error,
 * the data and sometimes the log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/persistence/PlayerArtworkData.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/log.h"
#include "engine/storage/nrbf_stream.h"
#include "tests/app/persistence/data_folder.h"

namespace {

using SVG::LoadError;
using SVG::Utils;

// The values sit at the edges of what text can carry: the largest int, a negative, an empty
// string, a third that has no exact decimal form, a tiny exponent and a negative zero. Several
// tests compare against this record, so changing a value changes what they prove.
PlayerArtworkData Filled() {
  PlayerArtworkData record;
  record.isCompleted = true;
  record.coloredShapes = {5, 0, -3, 2147483647};
  record.freestyleColor = {"FF0000", "00FFAA", ""};
  record.randomizedOrderList = {2, 0, 1};
  record.randomizardColorList = {{1, 0, 0, 1}, {0.1f, 1.0f / 3, 0.7254902f, 0.5f}, {1e-7f, -0.0f, 2, 0}};
  return record;
}

// Stream bytes built by hand: header (RootId 1, HeaderId -1, version 1.0), one
// BinaryObjectString with id 1 and a 7-bit length prefix, MessageEnd.
std::string HandBuiltStream(const std::string& text) {
  // The explicit length of 17 is needed because the literal holds zero bytes; without it the
  // string would end at the first one and be empty.
  std::string out("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17);
  // The record type lands at offset 17 and the length prefix starts at offset 22.
  // DamagedFilesFailCleanly patches those two offsets.
  out += std::string("\x06\x01\x00\x00\x00", 5);
  size_t length = text.size();
  // Seven bits go out per byte, lowest first, with the high bit set while more follow: a length of
  // 300 gives AC 02. The loop tests at the end so that an empty text still writes one zero byte.
  do {
    unsigned char byte = length & 0x7F;
    length >>= 7;
    if (length) byte |= 0x80;
    out.push_back(static_cast<char>(byte));
  } while (length);
  return out + text + "\x0B";
}

// Compared byte for byte with the encoder's output, so indentation, element order and the short
// form of empty lists all count. The text is longer than 127 bytes, which makes its length prefix
// take more than one byte.
const char* kSmallXml =
    "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
    "<PlayerArtworkData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <isCompleted>false</isCompleted>\n"
    "  <coloredShapes>\n"
    "    <int>3</int>\n"
    "    <int>1</int>\n"
    "  </coloredShapes>\n"
    "  <freestyleColor />\n"
    "  <randomizedOrderList />\n"
    "  <randomizardColorList>\n"
    "    <Color>\n"
    "      <r>1</r>\n"
    "      <g>0.5</g>\n"
    "      <b>0.2</b>\n"
    "      <a>1</a>\n"
    "    </Color>\n"
    "  </randomizardColorList>\n"
    "</PlayerArtworkData>";

class ProgressFile : public DataFolderTest {};

TEST(PlayerArtworkDataReaders, OutOfRangeGivesTheDocumentedValues) {
  PlayerArtworkData record;
  EXPECT_EQ(record.GetColored(0), 0);
  EXPECT_EQ(record.GetFreeColored(0), std::nullopt);
  // Past the end of the order list the index itself comes back, so an empty list acts as the
  // identity order.
  EXPECT_EQ(record.GetRandomColored(7), 7);
  record = Filled();
  EXPECT_EQ(record.GetColored(0), 5);
  EXPECT_EQ(record.GetColored(-1), 0);
  // Four shapes are stored, so index 4 is the first one past the end.
  EXPECT_EQ(record.GetColored(4), 0);
  EXPECT_EQ(record.GetFreeColored(1), "00FFAA");
  EXPECT_EQ(record.GetFreeColored(3), std::nullopt);
  EXPECT_EQ(record.GetFreeColored(-1), std::nullopt);
  EXPECT_EQ(record.GetRandomColored(0), 2);
  EXPECT_EQ(record.GetRandomColored(2), 1);
}

TEST_F(ProgressFile, WritesTheSerialiserBytesExactly) {
  PlayerArtworkData record;
  record.coloredShapes = {3, 1};
  record.randomizardColorList = {{1, 0.5f, 0.2f, 1}};
  EXPECT_EQ(Utils::EncodeProgress(record), HandBuiltStream(kSmallXml));
  EXPECT_EQ(Utils::SerializeAndSave(record, "42.svg.tpx"), engine::FileError::None);
  EXPECT_EQ(engine::AtomicFile::Read(DataFile("42.svg.tpx")).content, HandBuiltStream(kSmallXml));
}

TEST_F(ProgressFile, HandBuiltFileDecodes) {
  ASSERT_EQ(engine::AtomicFile::Write(DataFile("a.tpx"), HandBuiltStream(kSmallXml)), engine::FileError::None);
  SVG::LoadResult loaded = Utils::DeserializeAndLoad("a.tpx");
  ASSERT_EQ(loaded.error, LoadError::None);
  EXPECT_FALSE(loaded.data.isCompleted);
  EXPECT_EQ(loaded.data.coloredShapes, (std::vector<int>{3, 1}));
  ASSERT_EQ(loaded.data.randomizardColorList.size(), 1u);
  EXPECT_EQ(loaded.data.randomizardColorList[0], engine::Color(1, 0.5f, 0.2f, 1));
}

TEST_F(ProgressFile, RoundTripKeepsEveryFieldExactly) {
  PlayerArtworkData record = Filled();
  // NaN differs from itself under ordinary float comparison, so the whole-record check below
  // passes only if the record's equality allows for it.
  record.randomizardColorList.push_back({NAN, INFINITY, -INFINITY, 3.4028235e38f});
  EXPECT_EQ(Utils::SerializeAndSave(record, "42.svg_freestyle.tpx"), engine::FileError::None);
  SVG::LoadResult loaded = Utils::DeserializeAndLoad("42.svg_freestyle.tpx");
  ASSERT_EQ(loaded.error, LoadError::None);
  EXPECT_TRUE(loaded.data == record);
  // The sign needs its own check, because -0.0 and 0.0 compare equal as floats.
  EXPECT_TRUE(std::signbit(loaded.data.randomizardColorList[2].g));
  // Saving again replaces the whole file.
  EXPECT_EQ(Utils::SerializeAndSave(PlayerArtworkData(), "42.svg_freestyle.tpx"), engine::FileError::None);
  EXPECT_TRUE(Utils::DeserializeAndLoad("42.svg_freestyle.tpx").data == PlayerArtworkData());
}

TEST_F(ProgressFile, MissingFileGivesDefaultsWithAWarning) {
  engine::LogCapture log;
  SVG::LoadResult loaded = Utils::DeserializeAndLoad("7.svg.tpx");
  EXPECT_EQ(loaded.error, LoadError::NotFound);
  // A missing file still counts as a usable result, with default data and a warning. A damaged
  // file does not, although its data is the default too.
  EXPECT_TRUE(loaded.Ok());
  EXPECT_TRUE(loaded.data == PlayerArtworkData());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Could not find file at " + DataFile("7.svg.tpx")));
}

TEST_F(ProgressFile, NumberedAndFreestyleFilesAreSeparate) {
  const std::string numbered = HdWallpaperExtension::PlayerName("42.svg", false);
  const std::string freestyle = HdWallpaperExtension::PlayerName("42.svg", true);
  PlayerArtworkData a = Filled();
  PlayerArtworkData b;
  b.coloredShapes = {9};
  EXPECT_EQ(Utils::SerializeAndSave(a, numbered), engine::FileError::None);
  EXPECT_EQ(Utils::SerializeAndSave(b, freestyle), engine::FileError::None);
  EXPECT_TRUE(Utils::DeleteSave(freestyle));
  // The second delete finds nothing and returns false, while the numbered file of the same artwork
  // must stay readable.
  EXPECT_FALSE(Utils::DeleteSave(freestyle));
  EXPECT_FALSE(Utils::FileExist(freestyle));
  EXPECT_TRUE(Utils::DeserializeAndLoad(numbered).data == a);
}

TEST_F(ProgressFile, DamagedFilesFailCleanly) {
  const std::string good = Utils::EncodeProgress(Filled());
  struct Case {
    const char* name;
    std::string bytes;
    LoadError error;
  };
  // Each case breaks one layer, and the expected error names that layer: the stream around the
  // text or the XML inside it. In "length past the end" the prefix of "<a/>" changes from 4 to
  // 127, though only the four text bytes and the end marker follow.
  const Case cases[] = {
      {"empty file", "", LoadError::BadStream},
      {"truncated", good.substr(0, good.size() / 2), LoadError::BadStream},
      {"no message end", good.substr(0, good.size() - 1), LoadError::BadStream},
      {"wrong record type", "\x07" + good.substr(1), LoadError::BadStream},
      {"length past the end", HandBuiltStream("<a/>").replace(22, 1, "\x7F"), LoadError::BadStream},
      {"non-string root", HandBuiltStream("").replace(17, 1, "\x05"), LoadError::BadStream},
      {"bad xml", HandBuiltStream("<PlayerArtworkData><isCompleted>"), LoadError::BadXml},
      {"other root", HandBuiltStream("<Other><isCompleted>true</isCompleted></Other>"), LoadError::BadXml},
      {"bad int", HandBuiltStream("<PlayerArtworkData><coloredShapes><int>1.5</int></coloredShapes></PlayerArtworkData>"),
       LoadError::BadXml},
      {"bad float", HandBuiltStream("<PlayerArtworkData><randomizardColorList><Color><r>1,5</r></Color>"
                                    "</randomizardColorList></PlayerArtworkData>"),
       LoadError::BadXml},
      {"bad flag", HandBuiltStream("<PlayerArtworkData><isCompleted>yes</isCompleted></PlayerArtworkData>"),
       LoadError::BadXml},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(engine::AtomicFile::Write(DataFile("d.tpx"), c.bytes), engine::FileError::None);
    // A fresh capture per case, started after the write, keeps the count of one error tied to this
    // load alone.
    engine::LogCapture log;
    SVG::LoadResult loaded = Utils::DeserializeAndLoad("d.tpx");
    EXPECT_EQ(loaded.error, c.error) << c.name << ": " << SVG::LoadErrorName(loaded.error);
    EXPECT_FALSE(loaded.Ok()) << c.name;
    EXPECT_TRUE(loaded.data == PlayerArtworkData()) << c.name;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << c.name;
    EXPECT_TRUE(log.Contains(DataFile("d.tpx"))) << c.name;
  }
}

// Files of other writers: any declaration, namespaces, indentation, element order.
TEST_F(ProgressFile, ReadsTheMappingTolerantly) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<PlayerArtworkData xmlns=\"urn:other\" xmlns:q=\"urn:q\">"
      "<randomizardColorList><Color><a>0.25</a><r> 1 </r></Color></randomizardColorList>"
      "<q:coloredShapes><int>4</int><int>2</int></q:coloredShapes>"
      "<unknownField>9</unknownField>"
      "<freestyleColor><string>ABCDEF</string><string xsi:nil=\"true\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/></freestyleColor>"
      "<isCompleted>true</isCompleted>"
      "</PlayerArtworkData>";
  SVG::LoadResult loaded = Utils::DecodeProgress(HandBuiltStream(xml));
  ASSERT_EQ(loaded.error, LoadError::None);
  EXPECT_TRUE(loaded.data.isCompleted);
  EXPECT_EQ(loaded.data.coloredShapes, (std::vector<int>{4, 2}));
  EXPECT_EQ(loaded.data.freestyleColor, (std::vector<std::string>{"ABCDEF", ""}));
  EXPECT_TRUE(loaded.data.randomizedOrderList.empty());
  ASSERT_EQ(loaded.data.randomizardColorList.size(), 1u);
  // Only a and r were given, in reverse order and with spaces around the 1; the absent g and b
  // read as 0.
  EXPECT_EQ(loaded.data.randomizardColorList[0], engine::Color(1, 0, 0, 0.25f));

  // A root with no children is valid and gives the default record, unlike an empty file.
  SVG::LoadResult bare = Utils::DecodeProgress(HandBuiltStream("<PlayerArtworkData/>"));
  ASSERT_EQ(bare.error, LoadError::None);
  EXPECT_TRUE(bare.data == PlayerArtworkData());
}

}  // namespace
