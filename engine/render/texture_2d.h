// A picture with readable pixels. Rows are stored bottom row first, as GL and screen
// coordinates count them; PNG encoding and decoding flip for the file's top-down
// order. Pixel changes reach the GPU at Apply().
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture.h"

namespace engine {

// RGB24 and RGBA32: 8-bit channels. Alpha8: one coverage channel (glyph atlases),
// sampled as white with that alpha.
enum class TextureFormat { RGB24, RGBA32, Alpha8 };

class Texture2D : public Texture {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  ~Texture2D() override;

  static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  // A 1 x 1 opaque white texture (the default "_MainTex").
  static std::shared_ptr<Texture2D> White();

  TextureFormat Format() const { return format; }
  int BytesPerPixel() const;
  // Resizes (pixels become transparent black). Sizes are clamped to 1..16384.
  void Reinitialize(int newWidth, int newHeight, TextureFormat newFormat);

  std::span<uint8_t> RawPixels() {
    RestorePixels();
    return pixels;
  }
  std::span<const uint8_t> RawPixels() const {
    RestorePixels();
    return pixels;
  }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  // Every pixel as RGBA bytes, bottom row first.
  std::vector<uint8_t> GetPixels32() const;
  void SetPixels32(std::span<const uint8_t> rgba);
  void Fill(Color color);

  // Uploads the pixels to the GPU for drawing.
  void Apply();
  // Uploads the pixels and lets the CPU copy go: a picture kept only to be drawn (the
  // gallery's previews) then costs its GPU copy alone. Any later read or change of the
  // pixels reads them back from the GPU first. Nothing happens without a GL context or
  // for Alpha8 textures.
  void ReleasePixelsAfterUpload();
  bool IsPixelsReleased() const { return pixelsReleased; }
  // Bytes of the CPU copy (0 once released).
  size_t CpuBytes() const { return pixels.capacity(); }

  // Copies a rectangle of the active render target (RenderTexture::Active(), or the
  // screen when none) into this texture with its lower-left corner at (destX, destY).
  // Parts that fall outside either are skipped. Returns false, with a log line, when
  // nothing can be read (no renderer, empty rectangle).
  bool ReadPixels(const Rect& source, int destX, int destY);

  // PNG bytes of the pixels (8-bit RGB, RGBA or grey); empty on failure.
  std::vector<uint8_t> EncodeToPNG() const;
  // Replaces size, format and pixels with a decoded PNG or JPEG (RGBA32 for pictures
  // with alpha, RGB24 otherwise) and applies them. On failure the texture is left
  // as it was and the error is returned (and logged).
  ImageError LoadImage(std::span<const uint8_t> bytes);
  // The same for a picture shown at most maxWidth x maxHeight pixels: a larger one is
  // scaled down to fit (aspect kept) before it is kept, with one line.
  ImageError LoadImage(std::span<const uint8_t> bytes, int maxWidth, int maxHeight);

  uint32_t BindableTexture() override;
  bool IsOpaque() const override { return format == TextureFormat::RGB24; }

 private:
  // Brings a released CPU copy back from the GPU (transparent black, with one line,
  // when the GL copy is gone).
  void RestorePixels() const;

  TextureFormat format;
  mutable std::vector<uint8_t> pixels;
  mutable bool pixelsReleased = false;
  uint32_t glTexture = 0;
  uint64_t contextId = 0;
  bool gpuDirty = true;
};

}  // namespace engine
