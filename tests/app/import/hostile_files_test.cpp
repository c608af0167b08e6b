// Files an import must refuse, through the script command as the game runs it: one
// clear reason each, nothing written to the data folder, the game still running.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "app/automation/ImportCommands.h"
#include "app/import/ArtworkImport.h"
#include "app/import/MyPictures.h"
#include "tests/app/import/test_pictures.h"
#include "tests/support/play_fixture.h"

namespace {

// Writes the most significant byte first, the order PNG uses: 20000 becomes 00 00 4E 20.
void Put32(std::string& out, uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Appends one PNG chunk. The length counts the data alone, while the checksum covers the type and
// the data, which is why both are joined in body first. The type must have four characters.
void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  Put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A PNG that claims width x height grey pixels over a few rows of deflated zeros: the
// file is small whatever it claims (a decompression bomb's shape).
std::string ClaimingPng(uint32_t width, uint32_t height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, width);
  Put32(header, height);
  // The length is given because the last four bytes are zero, and a plain C string would end at
  // the first of them. With width and height this makes the 13 bytes IHDR must have.
  header += std::string("\x08\x00\x00\x00\x00", 5);
  Chunk(png, "IHDR", header);
  // Each row is one filter byte and one grey byte per pixel, so 64 rows at a width of 20000 are
  // 1280064 zeros, far fewer than the claimed height needs.
  std::string zeros(static_cast<size_t>(width + 1) * 64, '\0');
  std::string packed(compressBound(static_cast<uLong>(zeros.size())), '\0');
  // Holds the room available going in and the packed size coming out; the resize below then cuts
  // off the unused tail.
  uLongf size = static_cast<uLongf>(packed.size());
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uLong>(zeros.size()));
  packed.resize(size);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  return png;
}

// The text in before goes ahead of the root element, where a DOCTYPE has to stand.
std::string Svg(const std::string& body, const std::string& before = "") {
  return before + "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 100 100\">" +
         body + "</svg>";
}

class HostileFileTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    ImportCommands::Register();
  }
  // Reads the latest import's outcome from the same dump that the automation commands fill, so the
  // test sees what a script's user would see.
  nlohmann::json LastImport() {
    nlohmann::json dump = nlohmann::json::object();
    ImportCommands::AddToDump(dump);
    return dump["import"];
  }
};

}  // namespace

TEST_F(HostileFileTest, EachBadFileGetsOneReasonAndNothingIsWritten) {
  std::string stripes;
  {
    // These bytes serve both the cut files and the good import at the end. The cut at 20 bytes
    // keeps the signature (8), the chunk's length and type (8) and the width (4), and so ends
    // before the height.
    std::vector<uint8_t> png = Stripes({{200, 40, 40}, {40, 150, 70}}).Png();
    stripes.assign(png.begin(), png.end());
  }
  std::string webp;
  {
    std::vector<uint8_t> bytes = Stripes({{200, 40, 40}, {40, 150, 70}}).WebP();
    webp.assign(bytes.begin(), bytes.end());
  }
  std::string flat;
  {
    std::vector<uint8_t> png = TestPicture::Make(200, 150, [](int, int, uint8_t* p) { p[0] = 90, p[1] = 120, p[2] = 150; }).Png();
    flat.assign(png.begin(), png.end());
  }
  // Entities nested in two levels: b is eight times a, and c is eight times b, so one use of c
  // grows to 64 copies, or 192 characters. The refusal is expected for the entities themselves,
  // not for the size reached.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"lol\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // a part of the one line
  } cases[] = {
      {"huge.png", ClaimingPng(20000, 20000), "20000 x 20000 pixels"},
      {"bomb.png", ClaimingPng(9000, 9000), "9000 x 9000 pixels"},
      {"cut.png", stripes.substr(0, stripes.size() * 3 / 5), "damaged or cut short"},
      {"cut.webp", webp.substr(0, webp.size() / 2), "damaged or cut short"},
      {"header.png", stripes.substr(0, 20), "damaged or cut short"},
      {"flat.png", flat, "one flat colour"},
      {"script.svg", Svg("<rect width=\"50\" height=\"50\" fill=\"red\"/><script>alert(1)</script>"), "holds a script"},
      {"onload.svg", Svg("<rect width=\"50\" height=\"50\" fill=\"red\" onload=\"alert(1)\"/>"), "holds a script"},
      {"image.svg", Svg("<image href=\"https://example.com/x.png\" width=\"50\" height=\"50\"/>"), "outside file"},
      {"use.svg", Svg("<use xlink:href=\"other.svg#shape\"/><rect width=\"9\" height=\"9\"/>"), "outside file"},
      {"style.svg", Svg("<style>@import url(https://example.com/a.css);</style><rect width=\"9\" height=\"9\"/>"), "outside file"},
      {"fill.svg", Svg("<rect width=\"50\" height=\"50\" fill=\"url(file:///etc/passwd)\"/>"), "outside file"},
      {"laughs.svg", Svg("<text>&c;</text><rect width=\"9\" height=\"9\"/>", laughs), "entities"},
      {"empty-shapes.svg", Svg("<rect width=\"0\" height=\"0\" fill=\"red\"/><path d=\"M10 10 L20 20\" fill=\"blue\"/>"), "no area to colour"},
      {"outside.svg", Svg("<rect x=\"200\" y=\"200\" width=\"50\" height=\"50\" fill=\"red\"/>"), "no area to colour"},
      {"nothing.txt", "just some words", "not an SVG drawing"},
      {"empty.png", "", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Write(c.name, c.bytes);
    // The script itself must succeed for a refused file too; the refusal is read from the dump.
    ASSERT_TRUE(RunScript("import " + path + "\n", kImportFrames));
    nlohmann::json last = LastImport();
    // The default is true, so a dump without an outcome fails here instead of passing as a
    // refusal.
    EXPECT_FALSE(last.value("ok", true));
    EXPECT_NE(last.value("message", std::string()).find(c.reason), std::string::npos) << last.dump();
    // Checked inside the loop so that the trace names the file that wrote something. The folder
    // must not exist at all, so the good import can only come after all the bad ones.
    EXPECT_FALSE(std::filesystem::exists(MyPictures::Folder())) << "something was written";
  }
  // The game goes on: a good file is imported after them all.
  ASSERT_TRUE(RunScript("import " + Write("good.png", stripes) + "\n", kImportFrames));
  EXPECT_TRUE(LastImport().value("ok", false)) << LastImport().dump();
  // Exactly one picture shows that no refused file left an entry behind.
  EXPECT_EQ(MyPictures::List().size(), 1u);
}
