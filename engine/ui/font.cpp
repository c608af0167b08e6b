/*
 * Packs rendered glyphs onto shelves in one atlas and keeps two caches keyed by pixel size and
 * code point: glyphs, emptied at every atlas reset, and advances, which are kept. GetGlyph fills
 * both, Advance only the second. The face holds one current size, so SetSize has to run before a
 * load or a metrics read. New pixels only mark the atlas dirty; ApplyAtlasIfChanged hands them to
 * the texture, so call it after the GetGlyph calls of a frame and before drawing.
 */
#include "engine/ui/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/core/log.h"
#include "engine/render/texture_2d.h"

namespace engine::ui {
namespace {
constexpr int kPad = Font::kGlyphPadding;
// Shared by GetGlyph and Advance: another hinting target in one of them would make measured and
// drawn widths disagree.
constexpr uint32_t kLoadFlags = FT_LOAD_TARGET_LIGHT;

// The size fills the upper 32 bits and the code point the lower, so pairs cannot collide: size 16
// with code 65 gives 16 * 2^32 + 65.
uint64_t GlyphKey(char32_t code, int pixelSize) { return (static_cast<uint64_t>(pixelSize) << 32) | code; }

// Starts FreeType on the first call. A failure is kept as null, so it is logged once and not
// retried.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) Log::Error("[UI] FreeType could not start");
    return lib;
  }();
  return library;
}
}  // namespace

struct Font::Impl {
  FT_Face face = nullptr;
  // Load puts face back to null when opening fails, so a Font dropped on that path has no face to
  // release.
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
};

Font::Font(std::string fontPath) : path(std::move(fontPath)), impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can delete Impl only where its type is complete.
Font::~Font() = default;

std::string Font::FindSystemFont(const std::string& pattern) {
  // A configuration of our own, released after the lookup, leaves no global state behind.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) {
    FcConfigDestroy(config);
    return {};
  }
  // Both substitutions must come before the match: the first applies the configuration's rules,
  // such as aliases for sans-serif, and the second fills in properties the pattern leaves unset.
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  std::string file;
  if (match) {
    FcChar8* value = nullptr;
    // The returned string belongs to match, so it is copied into file before the pattern is
    // destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch && value)
      file = reinterpret_cast<const char*>(value);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  FcConfigDestroy(config);
  return file;
}

std::shared_ptr<Font> Font::Load(const std::string& fontPath) {
  FT_Library lib = Library();
  if (!lib) return nullptr;
  // The constructor is private, so make_shared could not call it.
  std::shared_ptr<Font> font(new Font(fontPath));
  if (FT_New_Face(lib, fontPath.c_str(), 0, &font->impl->face) != 0) {
    font->impl->face = nullptr;
    Log::Error("[UI] Cannot open font '" + fontPath + "'");
    return nullptr;
  }
  font->atlas = Texture2D::Create(kAtlasSize, kAtlasSize, TextureFormat::Alpha8);
  font->atlas->SetName("GlyphAtlas");
  // Blanks the new texture and raises the generation from 1 to 2 before the first glyph is placed.
  font->ResetAtlas();
  return font;
}

// Caches the outcome per style, null included, so a failed search is not repeated. The cache also
// keeps each loaded font alive after its users let go.
std::shared_ptr<Font> Font::Default(FontStyle style) {
  static std::map<FontStyle, std::shared_ptr<Font>> cache;
  auto it = cache.find(style);
  if (it != cache.end()) return it->second;
  std::string file = FindSystemFont(style == FontStyle::Bold ? "sans-serif:bold" : "sans-serif");
  std::shared_ptr<Font> font;
  if (file.empty()) Log::Error("[UI] fontconfig found no sans-serif font (is fonts-dejavu-core installed?)");
  else font = Load(file);
  cache[style] = font;
  return font;
}

int Font::RasterSize(float wanted) {
  if (!(wanted > 0)) return 1;  // also NaN
  // A wanted size of 0.3 rounds to 0 and is raised to 1.
  if (wanted <= static_cast<float>(kExactSizeLimit)) return std::max(1, static_cast<int>(std::lround(wanted)));
  // Steps of 2^(1/8) (9 %): a glyph is never drawn more than 4.5 % off its raster size.
  double steps = std::round(std::log2(static_cast<double>(wanted) / kExactSizeLimit) * 8.0);
  // For 150 wanted, log2(150 / 96) * 8 is about 5.15, so step 5 gives 96 * 2^(5/8), or 148. Step
  // 20 would be 543, which the clamp below cuts to 512.
  double size = kExactSizeLimit * std::exp2(steps / 8.0);
  return std::clamp(static_cast<int>(std::lround(size)), kExactSizeLimit, kMaxPixelSize);
}

void Font::ResetAtlas() {
  glyphs.clear();
  // Place leaves the gaps between glyphs unwritten, so they are empty only because everything is
  // zeroed here.
  std::fill(atlas->RawPixels().begin(), atlas->RawPixels().end(), uint8_t{0});
  shelfX = shelfY = kPad;
  shelfHeight = 0;
  ++generation;
  atlasDirty = true;
}

// Fills a shelf from left to right, then opens the next one above its tallest glyph. A first glyph
// of 10 x 12 lands at (2, 2) and moves shelfX to 14; the next shelf starts at y 16. The outputs
// are written only on success.
bool Font::Place(int w, int h, int& x, int& y) {
  // The width is not tested again after the wrap below, so a glyph wider than the atlas has to be
  // refused here.
  if (w + 2 * kPad > kAtlasSize || h + 2 * kPad > kAtlasSize) return false;
  if (shelfX + w + kPad > kAtlasSize) {
    shelfX = kPad;
    shelfY += shelfHeight + kPad;
    shelfHeight = 0;
  }
  if (shelfY + h + kPad > kAtlasSize) return false;
  x = shelfX;
  y = shelfY;
  shelfX += w + kPad;
  shelfHeight = std::max(shelfHeight, h);
  return true;
}

void Font::SetSize(int pixelSize) {
  // currentSize starts at 0 and callers clamp to at least 1, so the first call always reaches
  // FreeType.
  if (currentSize == pixelSize) return;
  FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixelSize));
  currentSize = pixelSize;
}

// A miss renders, places and copies the glyph, then caches it. A failed load is cached too, as an
// empty glyph with advance 0. The reference dangles once a later call resets the atlas, so copy
// what you need before asking for another glyph.
const Font::Glyph& Font::GetGlyph(char32_t code, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  uint64_t key = GlyphKey(code, pixelSize);
  if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
  Glyph glyph;
  SetSize(pixelSize);
  FT_Face face = impl->face;
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | kLoadFlags) == 0) {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // FreeType gives advances in 1/64 pixel: 576 means 9 pixels.
    glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    glyph.bearingX = static_cast<float>(face->glyph->bitmap_left);
    glyph.bearingY = static_cast<float>(face->glyph->bitmap_top);
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    int x = 0, y = 0;
    // A space has an advance but no bitmap; it takes no atlas room and keeps its default uv.
    if (glyph.width > 0 && glyph.height > 0) {
      if (!Place(glyph.width, glyph.height, x, y)) {
        // Full: start over; texts see the new generation and ask again.
        ResetAtlas();
        SetSize(pixelSize);
        FT_Load_Char(face, code, FT_LOAD_RENDER | kLoadFlags);
        if (!Place(glyph.width, glyph.height, x, y)) {
          // Larger than the whole atlas (cannot happen up to kMaxPixelSize): no ink.
          glyph.width = glyph.height = 0;
          return glyphs.emplace(key, glyph).first->second;
        }
      }
      auto pixels = atlas->RawPixels();
      for (int row = 0; row < glyph.height; ++row) {
        // Rows are pitch bytes apart, which can be more than the width, so each is copied
        // separately. With y 2 and height 12, row 0 goes to atlas row 13 and row 11 to row 2.
        const uint8_t* src = face->glyph->bitmap.buffer + row * face->glyph->bitmap.pitch;
        // Atlas rows are bottom first: the bitmap's top row goes highest.
        uint8_t* dst = pixels.data() + static_cast<size_t>(y + glyph.height - 1 - row) * kAtlasSize + x;
        std::memcpy(dst, src, static_cast<size_t>(glyph.width));
      }
      atlasDirty = true;
      float inv = 1.0f / kAtlasSize;
      glyph.uv = {x * inv, y * inv, glyph.width * inv, glyph.height * inv};
    }
  }
  advances[key] = glyph.advance;
  return glyphs.emplace(key, glyph).first->second;
}

// Places nothing in the atlas, so measuring a text cannot trigger a reset. A failed load is
// remembered as 0.
float Font::Advance(char32_t code, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  uint64_t key = GlyphKey(code, pixelSize);
  if (auto it = advances.find(key); it != advances.end()) return it->second;
  SetSize(pixelSize);
  // The same load as GetGlyph without the bitmap: the hinted advance is identical.
  float advance = 0;
  if (FT_Load_Char(impl->face, code, kLoadFlags) == 0)
    advance = static_cast<float>(impl->face->glyph->advance.x) / 64.0f;
  return advances.emplace(key, advance).first->second;
}

float Font::Ascender(int pixelSize) {
  // The metrics read below are those of the face's current size, which an earlier call may have
  // left at another value.
  SetSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  return static_cast<float>(impl->face->size->metrics.ascender) / 64.0f;
}

float Font::Descender(int pixelSize) {
  SetSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  return static_cast<float>(impl->face->size->metrics.descender) / 64.0f;
}

// The distance between baselines; it can include a line gap, so it need not equal ascender minus
// descender.
float Font::LineHeight(int pixelSize) {
  SetSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  return static_cast<float>(impl->face->size->metrics.height) / 64.0f;
}

Texture2D& Font::Atlas() { return *atlas; }

// However many glyphs were added since the last call, they cost one Apply.
void Font::ApplyAtlasIfChanged() {
  if (!atlasDirty) return;
  atlas->Apply();
  atlasDirty = false;
}

}  // namespace engine::ui
