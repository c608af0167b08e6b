// A font face rasterised by FreeType (system faces found through fontconfig) into one
// shared glyph atlas, an Alpha8 texture. Code points the face lacks are drawn by fallback
// faces, the first face in fontconfig's sorted list for the font's family (FcFontSort)
// that has them, loaded on first need into the same atlas; runs of complex scripts are
// shaped by HarfBuzz. When the atlas is full it is cleared and its
// generation bumped (texts then rebuild their geometry), so glyph uvs hold only for
// the atlas generation they were read in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  // One glyph of a shaped run, in the run's visual order, in pixels.
  struct ShapedGlyph {
    uint32_t index = 0;    // glyph index in its face
    uint32_t cluster = 0;  // the first code point of the run it draws
    float advance = 0, offsetX = 0, offsetY = 0;
  };

  // The face that draws a code point: 0 (this font's own) when it has the code point,
  // else the first fallback face that has it; 0 when no face has it (a missing-glyph box).
  int FaceFor(char32_t code);
  // Whether a face (from FaceFor) has a glyph for a code point.
  bool FaceHas(int face, char32_t code);
  // Shapes a run of one face, script (an ISO 15924 tag, as HarfBuzz spells it) and
  // direction at a pixel size. Runs are cached: a text laid out again costs a look-up.
  const std::vector<ShapedGlyph>& Shape(int face, std::u32string_view run, uint32_t script, bool rightToLeft,
                                        int pixelSize);
  // A glyph by face and glyph index (from Shape), rasterised on first use.
  const Glyph& GetShapedGlyph(int face, uint32_t glyphIndex, int pixelSize);
  // How many faces are open (this one and the fallbacks loaded so far).
  int FaceCount() const;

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
  void SetFaceSize(int face, int pixelSize);
  int LoadFallbackFor(char32_t code);
  const Glyph& Rasterise(uint64_t key, int face, uint32_t glyphIndex, int pixelSize);

  std::string path;
  std::unique_ptr<Impl> impl;
  std::shared_ptr<Texture2D> atlas;
  std::unordered_map<uint64_t, Glyph> glyphs;
  std::unordered_map<uint64_t, float> advances;  // survives atlas resets
  std::unordered_map<char32_t, int> faceOfCode;  // code points this face lacks
  std::unordered_map<std::u32string, std::vector<ShapedGlyph>> shapedRuns;
  uint64_t generation = 1;
  int shelfX = kGlyphPadding, shelfY = kGlyphPadding, shelfHeight = 0;
  int currentSize = 0;
  bool atlasDirty = true;
};

}  // namespace engine::ui
