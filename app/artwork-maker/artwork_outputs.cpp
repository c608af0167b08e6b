/*
 * Turns one artwork document into its SVG, a grey preview and a small coloured thumbnail, and
 * prepares an existing picture for embedding in a special artwork. Write runs in sequence: folders
 * first, then the SVG text, then two canvases drawn from the same document and encoded as PNG. It
 * stops at the first failure, and files written before that stay on disk. PictureDataAddress is a
 * separate path that reads, resamples and re-encodes a picture into text.
 */
#include "app/artwork-maker/artwork_outputs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "engine/render/image_codec.h"
#include "app/artwork-maker/artwork_writer.h"
#include "engine/core/base64.h"
#include "app/artwork-maker/raster_canvas.h"
#include "app/artwork-maker/text_file.h"

namespace artwork {

// Each refused byte becomes one '-', so a two-byte UTF-8 letter gives two dashes. Leading dots go
// before the cut to 100: "..my art" becomes "my-art".
std::string ArtworkOutputs::SafeName(const std::string& wanted) {
  std::string name;
  for (char c : wanted) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    name += ok ? c : '-';
  }
  while (!name.empty() && name.front() == '.') name.erase(name.begin());
  if (name.size() > 100) name.resize(100);
  return name;
}

bool ArtworkOutputs::WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, bool grey) {
  std::vector<uint8_t> png;
  if (grey) {
    // Line art on white needs no colour: one channel keeps the file a third the size.
    std::vector<uint8_t> luma(rgb.size() / 3);
    // The weights add up to 256, so the shift by 8 divides by their sum: white stays 255 (255 *
    // 256 >> 8) and pure red becomes 76 (255 * 77 >> 8).
    for (size_t i = 0; i < luma.size(); ++i)
      luma[i] = static_cast<uint8_t>((rgb[i * 3] * 77 + rgb[i * 3 + 1] * 150 + rgb[i * 3 + 2] * 29) >> 8);
    png = engine::ImageCodec::EncodePng(luma, width, height, 1);
  } else {
    png = engine::ImageCodec::EncodePng(rgb, width, height, 3);
  }
  if (png.empty()) return false;
  return TextFile::WriteAtomically(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

std::optional<ArtworkFiles> ArtworkOutputs::Write(const ArtworkDocument& document, const std::string& folder,
                                                  const std::string& name, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* sub : {"svg", "pictures", "thumbs"}) {
    fs::create_directories(fs::path(folder) / sub, ec);
    // A folder that already exists makes create_directories return false without an error, so ec
    // is tested and not the result.
    if (ec) {
      error = "cannot create " + (fs::path(folder) / sub).string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  ArtworkFiles files{"svg/" + name + ".svg", "pictures/" + name + ".png", "thumbs/" + name + ".png"};
  if (!TextFile::WriteAtomically((fs::path(folder) / files.svg).string(), ArtworkWriter::Write(document))) {
    error = "cannot write " + files.svg;
    return std::nullopt;
  }
  RasterCanvas preview = RasterCanvas::DrawArtwork(document, kPreviewSize, false, kPreviewLineScale);
  if (!WritePng((fs::path(folder) / files.picture).string(), preview.Pixels(), preview.Width(), preview.Height(), true)) {
    error = "cannot write " + files.picture;
    return std::nullopt;
  }
  RasterCanvas thumb = RasterCanvas::DrawArtwork(document, kThumbSize, true, 0.8);
  if (!WritePng((fs::path(folder) / files.thumb).string(), thumb.Pixels(), thumb.Width(), thumb.Height())) {
    error = "cannot write " + files.thumb;
    return std::nullopt;
  }
  return files;
}

std::optional<std::string> ArtworkOutputs::PictureDataAddress(const std::string& path, std::string& error) {
  auto text = TextFile::Read(path);
  if (!text) {
    error = "cannot read the picture " + path;
    return std::nullopt;
  }
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
  engine::ImageDecodeResult decoded = engine::ImageCodec::Decode(bytes);
  if (!decoded.Ok()) {
    error = "the picture " + path + " cannot be decoded: " + decoded.message;
    return std::nullopt;
  }
  // The game loads the picture into a 512 x 512 texture: resample to exactly that.
  const engine::DecodedImage& image = decoded.image;
  const int size = 512;
  std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Maps pixel centres, not corners. From a width of 256, column 0 gives 0.5 * 0.5 - 0.5 =
      // -0.25, left of the first centre; from 1024 it gives 0.5, halfway between columns 0 and 1.
      double sx = (x + 0.5) * image.width / size - 0.5, sy = (y + 0.5) * image.height / size - 0.5;
      int x0 = std::clamp(static_cast<int>(std::floor(sx)), 0, image.width - 1);
      int y0 = std::clamp(static_cast<int>(std::floor(sy)), 0, image.height - 1);
      int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
      // Clamping the fractions settles the borders: at sx = -0.25, x0 is 0 and fx becomes 0, so
      // the edge pixel is repeated instead of extrapolated.
      double fx = std::clamp(sx - x0, 0.0, 1.0), fy = std::clamp(sy - y0, 0.0, 1.0);
      for (int c = 0; c < 3; ++c) {
        auto at = [&](int px, int py) {
          // Images with one or two channels repeat channel 0 in all three outputs; a fourth
          // channel is ignored.
          int channel = image.channels >= 3 ? c : 0;
          return static_cast<double>(image.pixels[(static_cast<size_t>(py) * image.width + px) * image.channels + channel]);
        };
        double v = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
        rgb[(static_cast<size_t>(y) * size + x) * 3 + c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
      }
    }
  std::vector<uint8_t> png = engine::ImageCodec::EncodePng(rgb, size, size, 3);
  if (png.empty()) {
    error = "cannot encode the picture";
    return std::nullopt;
  }
  return "data:image/png;base64," + engine::Base64::Encode(png);
}

}  // namespace artwork
