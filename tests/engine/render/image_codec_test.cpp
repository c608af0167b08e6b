// PNG and JPEG decoding and encoding: round trips, bad and truncated data, and the
// size limit that refuses a picture before any pixel is decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture_2d.h"

namespace render_test {
namespace {

using namespace engine;

// Feeds generated pictures, whole, damaged or oversized, to the codec and checks the pixels or the
// typed error that come back. PNG input is made by the codec's own encoder or put together byte by
// byte with zlib checksums; JPEG input comes from libjpeg. The bytes filled in here change from
// one to the next, so a shifted row or swapped channel shows in a comparison. Some tests load
// through Texture2D instead, where a failed load must leave the old picture in place and log one
// error.
std::vector<uint8_t> Pattern(int w, int h, int channels) {
  std::vector<uint8_t> pixels(size_t(w) * h * channels);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 37) ^ (i >> 3));
  return pixels;
}

// A libjpeg compressor writing into memory; Finish gives the file's bytes.
struct JpegInMemory {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The error manager has to be in place before jpeg_create_compress, which may already report
  // through it. jpeg_mem_dest keeps the addresses of buffer and size and allocates the memory
  // itself.
  JpegInMemory() {
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
  }
  // The compressor holds pointers to this object's errors, buffer and size; a copy would still
  // point into the original and both would free the same buffer.
  JpegInMemory(const JpegInMemory&) = delete;
  JpegInMemory& operator=(const JpegInMemory&) = delete;
  // Call it once, after the last row. buffer and size are valid only after jpeg_finish_compress,
  // since the memory may move as it grows. jpeg_destroy_compress does not release that memory, so
  // it is freed here, after the copy.
  std::vector<uint8_t> Finish() {
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
  }
};

// Red rises from left to right, green from top to bottom, and blue stays at 128. The smooth ramps
// survive lossy compression well, so tests can compare with small tolerances.
std::vector<uint8_t> EncodeJpeg(int w, int h, int quality) {
  JpegInMemory jpeg;
  jpeg_compress_struct& info = jpeg.info;
  info.image_width = unsigned(w);
  info.image_height = unsigned(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set before; they also set a quality of their
  // own, so ours comes after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(w) * 3);
  // jpeg_write_scanlines advances next_scanline, which therefore serves as both the loop counter
  // and the row number for green.
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < w; ++x) {
      row[x * 3] = uint8_t(x * 255 / w);
      row[x * 3 + 1] = uint8_t(info.next_scanline * 255 / h);
      row[x * 3 + 2] = 128;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  return jpeg.Finish();
}

// A PNG whose header claims a huge size, with a valid checksum, followed by no data.
std::vector<uint8_t> PngHeaderClaiming(uint32_t w, uint32_t h) {
  // The 8 signature bytes, then the header chunk's length of 13 and its type.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  auto put32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) png.push_back(uint8_t(v >> s));
  };
  put32(w);
  put32(h);
  png.insert(png.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  // The checksum covers the chunk's type and data but not its length: it starts at 8 + 4 = 12 and
  // takes 4 + 13 = 17 bytes. With a wrong one the picture could be refused as corrupt before its
  // size is looked at.
  put32(uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
  for (int channels : {1, 3, 4}) {
    auto pixels = Pattern(13, 7, channels);
    auto png = ImageCodec::EncodePng(pixels, 13, 7, channels);
    ASSERT_FALSE(png.empty());
    ImageDecodeResult decoded = ImageCodec::Decode(png);
    ASSERT_TRUE(decoded.Ok()) << decoded.message;
    EXPECT_EQ(decoded.image.width, 13);
    EXPECT_EQ(decoded.image.height, 7);
    if (channels == 1) continue;  // grey decodes as RGB
    EXPECT_EQ(decoded.image.channels, channels);
    EXPECT_EQ(decoded.image.pixels, pixels);
  }
}

// A picture decoded to fit a smaller place comes out as the whole decode scaled to fit
// would (PNG rows reduced as they are read: exactly; JPEG decoded at 1/2, 1/4 or 1/8 by
// libjpeg first: within a few levels), in every shape and kind of PNG.
TEST(ImageCodec, DecodeToFitMatchesTheWholeDecodeScaledDown) {
  // The tighter side sets the factor and the other is cut to a whole number: 300 x 700 into 100 x
  // 100 shrinks by 7, and 300 / 7 = 42.86 gives 42. A picture that already fits keeps its size.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int maxWidth, maxHeight, wantWidth, wantHeight;
    int tolerance;
  };
  std::vector<Case> cases = {
      {"RGBA PNG halved", ImageCodec::EncodePng(Pattern(512, 256, 4), 512, 256, 4), 256, 256, 256, 128, 0},
      {"RGB PNG, uneven factor", ImageCodec::EncodePng(Pattern(300, 700, 3), 300, 700, 3), 100, 100, 42, 100, 0},
      {"grey PNG", ImageCodec::EncodePng(Pattern(200, 200, 1), 200, 200, 1), 64, 64, 64, 64, 0},
      {"PNG that fits", ImageCodec::EncodePng(Pattern(40, 30, 3), 40, 30, 3), 64, 64, 40, 30, 0},
      {"JPEG at an eighth", EncodeJpeg(2048, 1024, 90), 128, 128, 128, 64, 6},
      {"JPEG, uneven factor", EncodeJpeg(1000, 600, 90), 300, 300, 300, 180, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageDecodeResult fitted = ImageCodec::DecodeToFit(c.bytes, c.maxWidth, c.maxHeight);
    ASSERT_TRUE(fitted.Ok()) << fitted.message;
    EXPECT_EQ(fitted.image.width, c.wantWidth);
    EXPECT_EQ(fitted.image.height, c.wantHeight);
    ImageDecodeResult whole = ImageCodec::Decode(c.bytes);
    ASSERT_TRUE(whole.Ok());
    DecodedImage expected = ImageCodec::ScaleToFit(std::move(whole.image), c.maxWidth, c.maxHeight);
    // These stop the test on a mismatch, because the loop below indexes both buffers by the
    // expected size.
    ASSERT_EQ(fitted.image.channels, expected.channels);
    ASSERT_EQ(fitted.image.pixels.size(), expected.pixels.size());
    int worst = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
      worst = std::max(worst, std::abs(int(fitted.image.pixels[i]) - int(expected.pixels[i])));
    EXPECT_LE(worst, c.tolerance);
  }
  // Damaged data and the size limit are refused as by Decode.
  std::vector<uint8_t> png = ImageCodec::EncodePng(Pattern(512, 512, 4), 512, 512, 4);
  // The header survives the cut, so the size reads well and it is the missing image data that must
  // be noticed.
  png.resize(png.size() / 2);
  EXPECT_EQ(ImageCodec::DecodeToFit(png, 64, 64).error, ImageError::Corrupt);
  // The limit applies to the size the file claims, not to the 64 x 64 asked for.
  EXPECT_EQ(ImageCodec::DecodeToFit(PngHeaderClaiming(100000, 100000), 64, 64).error, ImageError::TooLarge);
}

TEST(ImageCodec, JpegDecodesToRgbCloseToTheSource) {
  auto jpeg = EncodeJpeg(40, 30, 95);
  int w = 0, h = 0;
  ASSERT_TRUE(ImageCodec::ReadSize(jpeg, w, h));
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  ImageDecodeResult decoded = ImageCodec::Decode(jpeg);
  ASSERT_TRUE(decoded.Ok()) << decoded.message;
  EXPECT_EQ(decoded.image.channels, 3);
  // The pixel at column 20 of row 15, with 40 pixels of 3 bytes to a row. The source there has red
  // 20 * 255 / 40 = 127 and green 15 * 255 / 30 = 127.
  const uint8_t* p = decoded.image.pixels.data() + (15 * 40 + 20) * 3;
  EXPECT_NEAR(p[0], 127, 8);
  EXPECT_NEAR(p[1], 127, 8);
  EXPECT_NEAR(p[2], 128, 8);
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
  ImageError expected;
};
// Prints the case by name in test output (instead of its bytes).
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }


// Runs while the parameterized tests are being registered, outside any test, so it only builds
// data and asserts nothing.
std::vector<BadCase> BadCases() {
  auto png = ImageCodec::EncodePng(Pattern(32, 32, 3), 32, 32, 3);
  auto jpeg = EncodeJpeg(64, 64, 80);
  auto flipped = png;
  // The signature and header take the first 8 + 25 = 33 bytes. Starting at 40 leaves them intact,
  // so the damage is met after the size is known.
  for (size_t i = 40; i < flipped.size() - 20; i += 7) flipped[i] ^= 0x5A;
  return {
      {"Empty", {}, ImageError::Empty},
      {"Text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, ImageError::UnknownFormat},
      {"PngSignatureOnly", std::vector<uint8_t>(png.begin(), png.begin() + 8), ImageError::Corrupt},
      {"TruncatedPng", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), ImageError::Corrupt},
      {"ScrambledPng", flipped, ImageError::Corrupt},
      {"TruncatedJpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), ImageError::Corrupt},
      {"JpegHeaderOnly", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20), ImageError::Corrupt},
      {"HugePngHeader", PngHeaderClaiming(100000, 100000), ImageError::TooLarge},
      {"WebP", {'R', 'I', 'F', 'F', 26, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' ', 14, 0, 0, 0, 0x30, 1, 0,
                0x9D, 0x01, 0x2A, 1, 0, 1, 0}, ImageError::UnknownFormat},
      {"PngIdatLengthPastTheEnd", [&] {
         auto cut = png;
         // Byte 33 is the high byte of that chunk's big-endian length, so 0x7F makes it at least
         // 0x7F000000.
         cut[33] = 0x7F;  // the first chunk after the header claims about 2 GB
         return cut;
       }(), ImageError::Corrupt},
  };
}

class BadPicture : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPicture, GivesATypedErrorAndAMessage) {
  ImageDecodeResult result = ImageCodec::Decode(GetParam().bytes);
  EXPECT_EQ(result.error, GetParam().expected) << ImageErrorName(result.error) << ": " << result.message;
  EXPECT_FALSE(result.message.empty());
  // Not even the rows decoded before the damage may be handed out.
  EXPECT_TRUE(result.image.pixels.empty());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Render, BadPicture, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageCodec, SizeLimitComesFromSettings) {
  auto png = ImageCodec::EncodePng(Pattern(64, 32, 3), 64, 32, 3);
  auto jpeg = EncodeJpeg(64, 32, 80);
  Settings::Set("image.maxWidth", "63");
  EXPECT_EQ(ImageCodec::Decode(png).error, ImageError::TooLarge);
  EXPECT_EQ(ImageCodec::Decode(jpeg).error, ImageError::TooLarge);
  // Without this the width limit of 63 would stay in force and hide the effect of the pixel limit.
  Settings::Clear();
  // The picture has 64 * 32 = 2048 pixels. A limit of 2047 refuses it and 2048 lets it pass, so
  // the limit itself is still allowed.
  Settings::Set("image.maxPixels", "2047");
  EXPECT_EQ(ImageCodec::Decode(png).error, ImageError::TooLarge);
  Settings::Set("image.maxPixels", "2048");
  EXPECT_TRUE(ImageCodec::Decode(png).Ok());
  // Settings are shared by the whole process; a limit left behind would reach the tests that
  // follow.
  Settings::Clear();
}

TEST(ImageCodec, FailedLoadLeavesTheTextureAndLogsOneLine) {
  Texture2D texture(4, 4, TextureFormat::RGB24);
  texture.SetPixel(1, 1, Color(1, 0, 0));
  LogCapture log;
  // The full PNG signature makes this a broken PNG; without it the bytes would be an unknown
  // format.
  std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
  EXPECT_EQ(texture.LoadImage(junk), ImageError::Corrupt);
  EXPECT_EQ(texture.Width(), 4);
  EXPECT_EQ(texture.GetPixel(1, 1), Color(1, 0, 0));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("[Render]"));
}

// Texture rows are bottom-up, PNG rows top-down: a load and an encode flip both ways.
TEST(ImageCodec, TextureLoadAndEncodeKeepPictureOrientation) {
  // Two red pixels in the first row, two blue ones in the second, as a PNG stores them.
  std::vector<uint8_t> topRedBottomBlue = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
  auto png = ImageCodec::EncodePng(topRedBottomBlue, 2, 2, 3);
  Texture2D texture(1, 1);
  ASSERT_EQ(texture.LoadImage(png), ImageError::None);
  EXPECT_EQ(texture.Format(), TextureFormat::RGB24);
  EXPECT_EQ(texture.GetPixel(0, 1), Color(1, 0, 0));  // top row
  EXPECT_EQ(texture.GetPixel(0, 0), Color(0, 0, 1));
  // The pixel checks above are needed as well: if both load and encode forgot to flip, this round
  // trip would still match.
  ImageDecodeResult again = ImageCodec::Decode(texture.EncodeToPNG());
  ASSERT_TRUE(again.Ok());
  EXPECT_EQ(again.image.pixels, topRedBottomBlue);
}

// A PNG built by hand: the header, optional extra chunks, and an image stream that
// inflates to inflatedBytes zero bytes (every filter byte "none", every pixel black).
struct HandPng {
  // The defaults give a 100 x 100 picture of 8-bit RGB without interlacing. Cases name just the
  // fields they change, and designated initializers must follow the order of declaration here.
  uint32_t width = 100, height = 100;
  uint8_t bitDepth = 8, colourType = 2, interlace = 0;
  size_t inflatedBytes = 0;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> extraChunks;

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
      for (int s = 24; s >= 0; s -= 8) png.push_back(uint8_t(data.size() >> s));
      // Taken after the length is written, because the checksum leaves the length out.
      size_t start = png.size();
      png.insert(png.end(), type, type + 4);
      png.insert(png.end(), data.begin(), data.end());
      uint32_t crc = uint32_t(crc32(0, png.data() + start, uInt(png.size() - start)));
      for (int s = 24; s >= 0; s -= 8) png.push_back(uint8_t(crc >> s));
    };
    std::vector<uint8_t> header;
    for (uint32_t v : {width, height})
      for (int s = 24; s >= 0; s -= 8) header.push_back(uint8_t(v >> s));
    header.insert(header.end(), {bitDepth, colourType, 0, 0, interlace});
    chunk("IHDR", header);
    // Extra chunks go before the image data, so a decoder meets them before it has any pixels.
    for (const auto& [type, data] : extraChunks) chunk(type.c_str(), data);
    chunk("IDAT", Deflate(std::vector<uint8_t>(inflatedBytes, 0)));
    chunk("IEND", {});
    return png;
  }
  // compressBound gives room for the worst case, compress2 then puts the real length into size,
  // and the resize drops the rest. Long runs of one byte shrink to roughly a thousandth, so a 60
  // MB stream costs the test only some tens of kilobytes.
  static std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
  }
};

// A zTXt chunk whose text inflates to the given size.
std::pair<std::string, std::vector<uint8_t>> CompressedText(size_t inflatedBytes) {
  // The keyword, the zero byte that ends it, and compression method 0; the deflated text follows
  // directly.
  std::vector<uint8_t> data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  std::vector<uint8_t> text = HandPng::Deflate(std::vector<uint8_t>(inflatedBytes, 'a'));
  data.insert(data.end(), text.begin(), text.end());
  return {"zTXt", data};
}

// Decompression bombs are refused before libpng inflates them; pictures whose streams
// are exactly as long as their headers say (interlaced and low bit depths included) pass.
TEST(ImageCodec, PngThatInflatesBeyondItsHeaderIsRefused) {
  struct Case {
    const char* name;
    HandPng png;
    ImageError expected;
  };
  // Each of the 100 rows is one filter byte and 100 * 3 colour bytes, 30100 bytes in all.
  const size_t exact = 100 * (1 + 300);
  // At low bit depths a row is rounded up to whole bytes: 37 one-bit pixels need 5 bytes, and with
  // the filter byte 23 rows inflate to 23 * 6 = 138. A text chunk is judged by its own inflated
  // size, even when the image stream is exact.
  std::vector<Case> cases = {
      {"ExactStream", {.inflatedBytes = exact}, ImageError::None},
      {"SixtyMegabyteStream", {.inflatedBytes = 60u << 20}, ImageError::TooLarge},
      // Adam7 passes of 100 x 100 RGB: 13+13+13+25+25+50+50 rows of 13,13,25,25,50,50,100 pixels.
      {"InterlacedExact",
       {.interlace = 1, .inflatedBytes = 13 * 40 + 13 * 40 + 13 * 76 + 25 * 76 + 25 * 151 + 50 * 151 + 50 * 301},
       ImageError::None},
      {"InterlacedBomb", {.interlace = 1, .inflatedBytes = 20u << 20}, ImageError::TooLarge},
      {"OneBitGreyExact", {.width = 37, .height = 23, .bitDepth = 1, .colourType = 0, .inflatedBytes = 23 * 6},
       ImageError::None},
      {"TextBomb", {.inflatedBytes = exact, .extraChunks = {CompressedText(20u << 20)}}, ImageError::TooLarge},
      {"SmallText", {.inflatedBytes = exact, .extraChunks = {CompressedText(1000)}}, ImageError::None},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.png.Bytes();
    ImageDecodeResult whole = ImageCodec::Decode(bytes);
    EXPECT_EQ(whole.error, c.expected) << c.name << ": " << whole.message;
    // Fitting reduces rows as they are read, so the same refusal has to hold on that path too.
    ImageDecodeResult fitted = ImageCodec::DecodeToFit(bytes, 50, 50);
    EXPECT_EQ(fitted.error, c.expected) << c.name << " (to fit): " << fitted.message;
    if (c.expected == ImageError::TooLarge) {
      EXPECT_NE(whole.message.find("decompression bomb"), std::string::npos) << c.name << ": " << whole.message;
      EXPECT_TRUE(whole.image.pixels.empty()) << c.name;
    }
  }
}

// A 16 x 16 grey progressive JPEG whose every AC coefficient is sent in its own scans,
// refined bit by bit from bit `firstBit`: 1 + 63 * (firstBit + 1) scans.
std::vector<uint8_t> ProgressiveJpeg(int firstBit) {
  JpegInMemory jpeg;
  jpeg_compress_struct& info = jpeg.info;
  info.image_width = info.image_height = 16;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  std::vector<jpeg_scan_info> scans;
  // The DC coefficient goes first, at full precision; a progressive file may not send a
  // component's AC coefficients before it.
  scans.push_back({1, {0}, 0, 0, 0, 0});
  for (int k = 1; k < 64; ++k) {
    // The first scan of coefficient k sends its bits from firstBit upwards, and each later one
    // adds the next lower bit. With firstBit 3 the steps are 3, then 3 to 2, 2 to 1 and 1 to 0:
    // four scans for each of 63 coefficients, plus the DC scan, makes 253.
    scans.push_back({1, {0}, k, k, 0, firstBit});
    for (int bit = firstBit; bit > 0; --bit) scans.push_back({1, {0}, k, k, bit, bit - 1});
  }
  // Set after jpeg_set_defaults, which clears the scan script. libjpeg keeps only the pointer, so
  // scans must not grow or go away before Finish has written the file.
  info.scan_info = scans.data();
  info.num_scans = static_cast<int>(scans.size());
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(16);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < 16; ++x) row[x] = uint8_t((x * 37 + info.next_scanline * 91) & 0xFF);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  return jpeg.Finish();
}

TEST(ImageCodec, JpegWithTooManyScansIsRefused) {
  // The two files lie on either side of the limit of 500, so the first shows that ordinary
  // progressive refinement still decodes.
  ImageDecodeResult fine = ImageCodec::Decode(ProgressiveJpeg(3));  // 253 scans
  EXPECT_TRUE(fine.Ok()) << fine.message;
  ImageDecodeResult hostile = ImageCodec::Decode(ProgressiveJpeg(9));  // 631 scans
  // The picture is only 16 x 16, so no size limit applies; too many scans count as corrupt data,
  // unlike the PNG bombs, which are too large.
  EXPECT_EQ(hostile.error, ImageError::Corrupt);
  EXPECT_NE(hostile.message.find("more than 500 scans"), std::string::npos) << hostile.message;
  EXPECT_TRUE(hostile.image.pixels.empty());
}

TEST(ImageCodec, BombLoadedIntoATextureLogsOneLine) {
  Texture2D texture(4, 4, TextureFormat::RGB24);
  LogCapture log;
  EXPECT_EQ(texture.LoadImage(HandPng{.inflatedBytes = 60u << 20}.Bytes(), 64, 64), ImageError::TooLarge);
  // Exactly one: the codec and the texture must not both report the same failure.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("decompression bomb"));
  EXPECT_EQ(texture.Width(), 4);
}

}  // namespace
}  // namespace render_test
