/*
 * Turns code points and shaped runs into glyph bitmaps packed in one atlas texture. For a complex
 * run, FaceFor picks a face, Shape gives glyph indices in that face, and GetShapedGlyph draws
 * them; GetGlyph goes straight from code point to glyph in face 0. Both paths end in Rasterise,
 * which sizes the face, renders the glyph, finds room with Place and copies the pixels. A FreeType
 * face holds one current size, so code that loads a glyph or reads metrics must set the size
 * first. An atlas reset empties the glyph cache only: advances, shaped runs and fallback choices
 * hold no atlas positions and stay valid.
 */
#include "engine/ui/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/core/log.h"
#include "engine/render/texture_2d.h"

namespace engine::ui {
namespace {
constexpr int kPad = Font::kGlyphPadding;
constexpr uint32_t kLoadFlags = FT_LOAD_TARGET_LIGHT;

// The size sits above the 32 bits of the code point: 'A' (0x41) at 16 pixels gives 0x1000000041.
// Sizes end at 512, so they stay below bit 52, where ShapedKey puts the face.
uint64_t GlyphKey(char32_t code, int pixelSize) { return (static_cast<uint64_t>(pixelSize) << 32) | code; }
// Glyphs by index carry their face above the size, so they never meet code point keys.
uint64_t ShapedKey(int face, uint32_t glyphIndex, int pixelSize) {
  // The + 1 keeps face 0 apart from GlyphKey: glyph 5 of face 0 at 16 pixels gives
  // 0x0010001000000005, while a code point key has nothing from bit 52 up.
  return (static_cast<uint64_t>(face + 1) << 52) | (static_cast<uint64_t>(pixelSize) << 32) | glyphIndex;
}
constexpr size_t kShapedRunLimit = 4096;  // cached runs kept before the cache starts over

// One library for the process, started on first use; a failed start is not tried again. It is not
// released at exit, because fonts held by the static cache in Default still close their faces
// then.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) Log::Error("[UI] FreeType could not start");
    return lib;
  }();
  return library;
}
}  // namespace

// Keeps the FreeType, HarfBuzz and fontconfig types out of the header and owns their handles.
struct Font::Impl {
  struct Face {
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;  // made on the first run shaped in this face
    // The size last set on the face. Sizes are clamped to at least 1, so 0 makes the first
    // SetFaceSize go through.
    int size = 0;
    std::string path;
  };
  // One candidate from fontconfig's sorted list. The charset is a reference of our own and tells
  // whether the file is worth opening for a code point.
  struct Fallback {
    std::string path;
    int index = 0;
    FcCharSet* charset = nullptr;
    bool tried = false;
  };
  // A shortcut, not a second owner: the destructor closes this face through the vector.
  FT_Face face = nullptr;  // faces[0].face
  // Only ever appended to, so a face index stays valid in faceOfCode and in the cache keys.
  std::vector<Face> faces;
  std::vector<Fallback> fallbacks;
  bool fallbacksListed = false;
  hb_buffer_t* buffer = nullptr;
  // The shaper holds its own reference to its face, so both must be released.
  ~Impl() {
    for (Face& f : faces) {
      if (f.shaper) hb_font_destroy(f.shaper);
      if (f.face) FT_Done_Face(f.face);
    }
    for (Fallback& f : fallbacks)
      if (f.charset) FcCharSetDestroy(f.charset);
    if (buffer) hb_buffer_destroy(buffer);
  }
};

Font::Font(std::string fontPath) : path(std::move(fontPath)), impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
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
  // Both substitutions must come before the match: they add the configured aliases and default
  // values that FcFontMatch relies on.
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  std::string file;
  if (match) {
    FcChar8* value = nullptr;
    // The string belongs to the match, so it is copied before the match is destroyed.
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
  // The constructor is private, out of reach of make_shared.
  std::shared_ptr<Font> font(new Font(fontPath));
  if (FT_New_Face(lib, fontPath.c_str(), 0, &font->impl->face) != 0) {
    font->impl->face = nullptr;
    Log::Error("[UI] Cannot open font '" + fontPath + "'");
    return nullptr;
  }
  // From here on face 0 exists, which the rest of the class takes for granted.
  font->impl->faces.push_back({font->impl->face, nullptr, 0, fontPath});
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
  // A null result is cached too, so a missing font is searched for and logged once per style.
  cache[style] = font;
  return font;
}

int Font::RasterSize(float wanted) {
  if (!(wanted > 0)) return 1;  // also NaN
  if (wanted <= static_cast<float>(kExactSizeLimit)) return std::max(1, static_cast<int>(std::lround(wanted)));
  // Steps of 2^(1/8) (9 %): a glyph is never drawn more than 4.5 % off its raster size.
  double steps = std::round(std::log2(static_cast<double>(wanted) / kExactSizeLimit) * 8.0);
  // For 110 wanted pixels, log2(110 / 96) * 8 is 1.57, rounded to 2 steps, and 96 * 2^(2/8) gives
  // 114.
  double size = kExactSizeLimit * std::exp2(steps / 8.0);
  return std::clamp(static_cast<int>(std::lround(size)), kExactSizeLimit, kMaxPixelSize);
}

// Destroys the cached glyphs, so references from GetGlyph and GetShapedGlyph end here. The pixels
// must be zeroed because Rasterise writes only a glyph's own rectangle; old ink would otherwise
// show in the padding around new glyphs.
void Font::ResetAtlas() {
  glyphs.clear();
  std::fill(atlas->RawPixels().begin(), atlas->RawPixels().end(), uint8_t{0});
  shelfX = shelfY = kPad;
  shelfHeight = 0;
  ++generation;
  atlasDirty = true;
}

// Packs glyphs left to right on shelves, each as high as its tallest glyph. With a padding of 2, a
// 10x12 glyph goes to (2, 2) and an 8x15 one to (14, 2); the next shelf then starts at y = 2 + 15
// + 2 = 19. Returns false, leaving x and y alone, when there is no room.
bool Font::Place(int w, int h, int& x, int& y) {
  // Refuses what would not fit even an empty atlas, so the wrap below always leaves enough width.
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
  SetFaceSize(0, pixelSize);
  currentSize = pixelSize;
}

void Font::SetFaceSize(int face, int pixelSize) {
  Impl::Face& f = impl->faces[static_cast<size_t>(face)];
  if (f.size == pixelSize) return;
  FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize));
  f.size = pixelSize;
  // HarfBuzz keeps its own copy of the scale; without this call it would go on shaping at the
  // previous size.
  if (f.shaper) hb_ft_font_changed(f.shaper);
}

// Draws from face 0 alone, without fallback: a code point it lacks has glyph index 0, the
// missing-glyph box. The reference holds until a later glyph request resets the atlas.
const Font::Glyph& Font::GetGlyph(char32_t code, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  uint64_t key = GlyphKey(code, pixelSize);
  if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
  const Glyph& glyph = Rasterise(key, 0, FT_Get_Char_Index(impl->face, code), pixelSize);
  // Stored apart from the glyph so that Advance can still answer after an atlas reset.
  advances[key] = glyph.advance;
  return glyph;
}

const Font::Glyph& Font::GetShapedGlyph(int face, uint32_t glyphIndex, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  // The same correction as in Shape, so a run shaped with a face out of range is drawn from the
  // face that shaped it.
  if (face < 0 || face >= FaceCount()) face = 0;
  uint64_t key = ShapedKey(face, glyphIndex, pixelSize);
  if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
  return Rasterise(key, face, glyphIndex, pixelSize);
}

// Expects a key that is not cached yet. A glyph that fails to load is cached empty with zero
// advance, so it is not tried again until the atlas is reset.
const Font::Glyph& Font::Rasterise(uint64_t key, int faceIndex, uint32_t glyphIndex, int pixelSize) {
  Glyph glyph;
  SetFaceSize(faceIndex, pixelSize);
  if (faceIndex == 0) currentSize = pixelSize;
  FT_Face face = impl->faces[static_cast<size_t>(faceIndex)].face;
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | kLoadFlags) == 0) {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // FreeType counts advances in 1/64 pixel: 640 is 10 pixels.
    glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    glyph.bearingX = static_cast<float>(face->glyph->bitmap_left);
    glyph.bearingY = static_cast<float>(face->glyph->bitmap_top);
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    int x = 0, y = 0;
    // A glyph without ink, such as a space, keeps its advance and takes no atlas room.
    if (glyph.width > 0 && glyph.height > 0) {
      // The reset must happen before this glyph is added to the map, since it clears the map.
      if (!Place(glyph.width, glyph.height, x, y)) {
        // Full: start over; texts see the new generation and ask again.
        ResetAtlas();
        FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | kLoadFlags);
        if (!Place(glyph.width, glyph.height, x, y)) {
          // Larger than the whole atlas (cannot happen up to kMaxPixelSize): no ink.
          glyph.width = glyph.height = 0;
          return glyphs.emplace(key, glyph).first->second;
        }
      }
      auto pixels = atlas->RawPixels();
      // With y = 2 and a height of 12, bitmap row 0 lands in atlas row 13 and row 11 in atlas row
      // 2. The source steps by pitch, which may be larger than the width.
      for (int row = 0; row < glyph.height; ++row) {
        const uint8_t* src = face->glyph->bitmap.buffer + row * face->glyph->bitmap.pitch;
        // Atlas rows are bottom first: the bitmap's top row goes highest.
        uint8_t* dst = pixels.data() + static_cast<size_t>(y + glyph.height - 1 - row) * kAtlasSize + x;
        std::memcpy(dst, src, static_cast<size_t>(glyph.width));
      }
      atlasDirty = true;
      float inv = 1.0f / kAtlasSize;
      // Covers the bitmap without its padding; a glyph at x = 512 starts at u = 0.25.
      glyph.uv = {x * inv, y * inv, glyph.width * inv, glyph.height * inv};
    }
  }
  return glyphs.emplace(key, glyph).first->second;
}

int Font::FaceCount() const { return static_cast<int>(impl->faces.size()); }

bool Font::FaceHas(int face, char32_t code) {
  if (face < 0 || face >= FaceCount()) return false;
  return FT_Get_Char_Index(impl->faces[static_cast<size_t>(face)].face, code) != 0;
}

// The answer for a code point that face 0 lacks is remembered, even when it is 0 because no face
// has it, so the fallback list is walked once per code point.
int Font::FaceFor(char32_t code) {
  if (FT_Get_Char_Index(impl->face, code) != 0) return 0;
  if (auto it = faceOfCode.find(code); it != faceOfCode.end()) return it->second;
  int face = LoadFallbackFor(code);
  faceOfCode.emplace(code, face);
  return face;
}

int Font::LoadFallbackFor(char32_t code) {
  if (!impl->fallbacksListed) {
    // Set before the work, so a failed configuration or an empty list is not built again for the
    // next code point.
    impl->fallbacksListed = true;
    // fontconfig's order for this face's family and weight: its own family first, then
    // the faces that best cover what it lacks.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return 0;
    FT_Face own = impl->face;
    std::string pattern = std::string(own->family_name ? own->family_name : "sans-serif") + ",sans-serif";
    if (own->style_flags & FT_STYLE_FLAG_BOLD) pattern += ":bold";
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat) {
      FcConfigSubstitute(config, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult result = FcResultNoMatch;
      // FcTrue trims the list, dropping fonts that add no characters to those before them.
      FcFontSet* sorted = FcFontSort(config, pat, FcTrue, nullptr, &result);
      for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        int index = 0;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
        // The face within a collection file; it stays 0 when the pattern names none.
        FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
        // Path and charset are taken over here because the originals go away with the sorted set.
        impl->fallbacks.push_back({reinterpret_cast<const char*>(file), index, FcCharSetCopy(charset), false});
      }
      if (sorted) FcFontSetDestroy(sorted);
      FcPatternDestroy(pat);
    }
    FcConfigDestroy(config);
  }
  for (Impl::Fallback& fallback : impl->fallbacks) {
    if (!FcCharSetHasChar(fallback.charset, code)) continue;
    // The file may be open already, as face 0 or for an earlier code point; reusing it avoids a
    // second copy of the face.
    for (size_t i = 0; i < impl->faces.size(); ++i)
      if (impl->faces[i].path == fallback.path && FT_Get_Char_Index(impl->faces[i].face, code) != 0)
        return static_cast<int>(i);
    if (fallback.tried) continue;
    // Marked before opening, so a candidate is opened at most once, even if it fails or is turned
    // down.
    fallback.tried = true;
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), fallback.path.c_str(), fallback.index, &face) != 0) continue;
    // Colour bitmap faces (emoji) come in fixed sizes only; the atlas holds coverage.
    if (!FT_IS_SCALABLE(face) || FT_Get_Char_Index(face, code) == 0) {
      FT_Done_Face(face);
      continue;
    }
    impl->faces.push_back({face, nullptr, 0, fallback.path});
    return static_cast<int>(impl->faces.size() - 1);
  }
  return 0;
}

// The returned reference lasts until the run cache is cleared, which a later Shape call may do, so
// finish with one run before shaping the next.
const std::vector<Font::ShapedGlyph>& Font::Shape(int faceIndex, std::u32string_view run, uint32_t script,
                                                  bool rightToLeft, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (faceIndex < 0 || faceIndex >= FaceCount()) faceIndex = 0;
  std::u32string key;
  key.reserve(run.size() + 3);
  // The size is at most 512 and fits the low 16 bits: face 2 at 24 pixels gives 0x20018. Script
  // and direction are part of the key because the same text can shape differently under them.
  key.push_back(static_cast<char32_t>((faceIndex << 16) | pixelSize));
  key.push_back(static_cast<char32_t>(script));
  key.push_back(rightToLeft ? U'r' : U'l');
  key.append(run);
  if (auto it = shapedRuns.find(key); it != shapedRuns.end()) return it->second;
  if (shapedRuns.size() >= kShapedRunLimit) shapedRuns.clear();

  Impl::Face& face = impl->faces[static_cast<size_t>(faceIndex)];
  // Must come before the shaper is made, because a new shaper takes its scale from the face's
  // current size.
  SetFaceSize(faceIndex, pixelSize);
  if (faceIndex == 0) currentSize = pixelSize;
  if (!face.shaper) {
    face.shaper = hb_ft_font_create_referenced(face.face);
    // The flags Rasterise loads with, so shaped advances match the hinted glyphs that are drawn.
    hb_ft_font_set_load_flags(face.shaper, static_cast<int>(kLoadFlags));
  }
  if (!impl->buffer) impl->buffer = hb_buffer_create();
  hb_buffer_t* buffer = impl->buffer;
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(run.data()), static_cast<int>(run.size()), 0,
                      static_cast<int>(run.size()));
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
  // Fills in only properties still unset, such as the language, so it has to follow the direction
  // and script above.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(face.shaper, buffer, nullptr, 0);
  unsigned int count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  std::vector<ShapedGlyph> out;
  out.reserve(count);
  // After shaping, codepoint holds a glyph index, and cluster a position in the run, as the text
  // was added from offset 0. Positions are in 1/64 pixel: 96 becomes 1.5.
  for (unsigned int i = 0; i < count; ++i)
    out.push_back({infos[i].codepoint, infos[i].cluster, static_cast<float>(positions[i].x_advance) / 64.0f,
                   static_cast<float>(positions[i].x_offset) / 64.0f, static_cast<float>(positions[i].y_offset) / 64.0f});
  return shapedRuns.emplace(std::move(key), std::move(out)).first->second;
}

float Font::Advance(char32_t code, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  uint64_t key = GlyphKey(code, pixelSize);
  if (auto it = advances.find(key); it != advances.end()) return it->second;
  SetSize(pixelSize);
  // The same load as GetGlyph without the bitmap: the hinted advance is identical.
  float advance = 0;
  // A failed load is cached as an advance of 0.
  if (FT_Load_Char(impl->face, code, kLoadFlags) == 0)
    advance = static_cast<float>(impl->face->glyph->advance.x) / 64.0f;
  return advances.emplace(key, advance).first->second;
}

float Font::Ascender(int pixelSize) {
  SetSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  // These metrics belong to the face's current size, hence SetSize first; the two methods below
  // depend on it in the same way.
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

// Call it once the glyphs to be drawn have been requested: many new glyphs then share one Apply,
// while one rasterised later waits for the next call.
void Font::ApplyAtlasIfChanged() {
  if (!atlasDirty) return;
  atlas->Apply();
  atlasDirty = false;
}

}  // namespace engine::ui
