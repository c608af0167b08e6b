#include "engine/ui/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/log.h"
#include "engine/render/texture_2d.h"

namespace engine::ui {
namespace {
constexpr int kAtlasSize = 1024;
constexpr int kMaxPixelSize = 256;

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
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
};

Font::Font(std::string fontPath) : path(std::move(fontPath)), impl(std::make_unique<Impl>()) {}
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
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  std::string file;
  if (match) {
    FcChar8* value = nullptr;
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
  std::shared_ptr<Font> font(new Font(fontPath));
  if (FT_New_Face(lib, fontPath.c_str(), 0, &font->impl->face) != 0) {
    font->impl->face = nullptr;
    Log::Error("[UI] Cannot open font '" + fontPath + "'");
    return nullptr;
  }
  font->atlas = Texture2D::Create(kAtlasSize, kAtlasSize, TextureFormat::Alpha8);
  font->atlas->SetName("GlyphAtlas");
  font->ResetAtlas();
  return font;
}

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

void Font::ResetAtlas() {
  glyphs.clear();
  std::fill(atlas->RawPixels().begin(), atlas->RawPixels().end(), uint8_t{0});
  shelfX = shelfY = 1;
  shelfHeight = 0;
  ++generation;
  atlasDirty = true;
}

bool Font::Place(int w, int h, int& x, int& y) {
  if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
  if (shelfX + w + 1 > kAtlasSize) {
    shelfX = 1;
    shelfY += shelfHeight + 1;
    shelfHeight = 0;
  }
  if (shelfY + h + 1 > kAtlasSize) return false;
  x = shelfX;
  y = shelfY;
  shelfX += w + 1;
  shelfHeight = std::max(shelfHeight, h);
  return true;
}

void Font::SetSize(int pixelSize) {
  if (currentSize == pixelSize) return;
  FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixelSize));
  currentSize = pixelSize;
}

const Font::Glyph& Font::GetGlyph(char32_t code, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | code;
  if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
  Glyph glyph;
  SetSize(pixelSize);
  FT_Face face = impl->face;
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    glyph.bearingX = static_cast<float>(face->glyph->bitmap_left);
    glyph.bearingY = static_cast<float>(face->glyph->bitmap_top);
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    int x = 0, y = 0;
    if (glyph.width > 0 && glyph.height > 0) {
      if (!Place(glyph.width, glyph.height, x, y)) {
        // Full: start over; texts see the new generation and ask again.
        ResetAtlas();
        SetSize(pixelSize);
        FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
        Place(glyph.width, glyph.height, x, y);
      }
      auto pixels = atlas->RawPixels();
      for (int row = 0; row < glyph.height; ++row) {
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
  return glyphs.emplace(key, glyph).first->second;
}

float Font::Ascender(int pixelSize) {
  SetSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  return static_cast<float>(impl->face->size->metrics.ascender) / 64.0f;
}

float Font::Descender(int pixelSize) {
  SetSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  return static_cast<float>(impl->face->size->metrics.descender) / 64.0f;
}

float Font::LineHeight(int pixelSize) {
  SetSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  return static_cast<float>(impl->face->size->metrics.height) / 64.0f;
}

Texture2D& Font::Atlas() { return *atlas; }

void Font::ApplyAtlasIfChanged() {
  if (!atlasDirty) return;
  atlas->Apply();
  atlasDirty = false;
}

}  // namespace engine::ui
