// A picture received over the network: its encoded bytes (kept, so the game can store
// or re-encode them) and its format and size read from the file header. Decode checks
// only that header (PNG or JPEG); decoding pixels is left to the render module's codecs.
#pragma once

#include <memory>
#include <string>

namespace engine {

class DownloadedPicture {
 public:
  enum class Format { Png, Jpeg };

  // The picture, or null when the bytes are not a PNG or JPEG file with a readable size.
  static std::shared_ptr<DownloadedPicture> Decode(std::string bytes);

  Format GetFormat() const { return format; }
  int Width() const { return width; }
  int Height() const { return height; }
  const std::string& Bytes() const { return bytes; }

 private:
  DownloadedPicture(Format format, int width, int height, std::string bytes)
      : format(format), width(width), height(height), bytes(std::move(bytes)) {}

  Format format;
  int width;
  int height;
  std::string bytes;
};

}  // namespace engine
