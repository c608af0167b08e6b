// A font face rasterised by FreeType (system faces found through fontconfig) into one
// shared glyph atlas, an Alpha8 texture. When the atlas is full it is cleared and its
// generation bumped (texts then rebuild their geometry), so glyph uvs hold only for
// the atlas generation they were read in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/rect.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

enum class FontStyle { Normal, Bold };

// Glyphs are rendered at the pixel size they are shown at (large sizes on a ladder of
// steps, see RasterSize), so text stays crisp at any canvas scale. Measuring uses
// advances only and never touches the atlas. Glyphs sit apart by kGlyphPadding empty
// texels, so filtering never reaches a neighbour.
class Font {
 public:
  struct Glyph {
    float advance = 0;      // pixels
    float bearingX = 0;     // pixels from the pen to the bitmap's left edge
    float bearingY = 0;     // pixels from the baseline up to the bitmap's top edge
    int width = 0, height = 0;
    Rect uv;                // in the atlas, origin bottom left
  };

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The system sans-serif face (regular or bold) found through fontconfig; shared.
  // Null, with one log line, when no font can be found or opened.
  static std::shared_ptr<Font> Default(FontStyle style = FontStyle::Normal);
  // Opens a font file; null with a log line on failure.
  static std::shared_ptr<Font> Load(const std::string& path);
  // The file fontconfig picks for a pattern ("sans-serif:bold"); empty when none.
  static std::string FindSystemFont(const std::string& pattern);

  static constexpr int kAtlasSize = 2048;
  static constexpr int kMaxPixelSize = 512;
  static constexpr int kGlyphPadding = 2;
  // Sizes up to this are rasterised exactly; above it they go to the nearest step of a
  // ladder 2^(1/8) apart, so a zooming world-space text re-rasterises now and then
  // rather than every frame, and the atlas holds few large sizes.
  static constexpr int kExactSizeLimit = 96;

  // The pixel size glyphs are rasterised at for a wanted size (1..kMaxPixelSize).
  static int RasterSize(float wantedPixels);

  // The glyph of a code point at a pixel size (1..kMaxPixelSize), rasterised on first use.
  const Glyph& GetGlyph(char32_t code, int pixelSize);
  // The advance in pixels of a code point at a pixel size, without rasterising it.
  float Advance(char32_t code, int pixelSize);
  // Line metrics at a pixel size, in pixels (descender is negative).
  float Ascender(int pixelSize);
  float Descender(int pixelSize);
  float LineHeight(int pixelSize);

  Texture2D& Atlas();
  const std::shared_ptr<Texture2D>& AtlasTexture() const { return atlas; }
  uint64_t AtlasGeneration() const { return generation; }
  // Whether the atlas gained pixels since the last Apply (the renderer uploads then).
  void ApplyAtlasIfChanged();
  const std::string& Path() const { return path; }

 private:
  struct Impl;
  explicit Font(std::string path);
  bool Place(int w, int h, int& x, int& y);
  void ResetAtlas();
  void SetSize(int pixelSize);

  std::string path;
  std::unique_ptr<Impl> impl;
  std::shared_ptr<Texture2D> atlas;
  std::unordered_map<uint64_t, Glyph> glyphs;
  std::unordered_map<uint64_t, float> advances;  // survives atlas resets
  uint64_t generation = 1;
  int shelfX = kGlyphPadding, shelfY = kGlyphPadding, shelfHeight = 0;
  int currentSize = 0;
  bool atlasDirty = true;
};

}  // namespace engine::ui
