#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture_2d.h"

namespace engine::ui {

void Text::SetText(std::string value) {
  if (value == text) return;
  text = std::move(value);
  SetVerticesDirty();
}
void Text::SetFontSize(float value) {
  settings.fontSize = value;
  if (!settings.bestFit) settings.maxSize = value;
  SetVerticesDirty();
}
void Text::SetStyle(FontStyle value) {
  style = value;
  SetVerticesDirty();
}
void Text::SetFont(std::shared_ptr<Font> value) {
  font = std::move(value);
  SetVerticesDirty();
}
void Text::SetAlignment(TextAnchor value) {
  settings.alignment = value;
  SetVerticesDirty();
}
void Text::SetWrap(bool value) {
  settings.wrap = value;
  SetVerticesDirty();
}
void Text::SetLineSpacing(float value) {
  settings.lineSpacing = value;
  SetVerticesDirty();
}
void Text::SetBestFit(bool enabled, float minSize, float maxSize) {
  settings.bestFit = enabled;
  settings.minSize = minSize;
  settings.maxSize = maxSize;
  SetVerticesDirty();
}

Font* Text::GetFont() const {
  if (font) return font.get();
  return Font::Default(style).get();
}

const Texture* Text::MainTexture() const {
  Font* f = GetFont();
  return f ? f->AtlasTexture().get() : nullptr;
}

Vector2 Text::PreferredSize(float wrapWidth) {
  Font* f = GetFont();
  if (!f) return {};
  TextLayout m = TextGenerator::Measure(*f, text, settings.fontSize, std::max(1.0f, builtScale), wrapWidth);
  return {m.width, m.height};
}

TextLayout Text::ShapedLayout() const {
  if (builtScale > 0 || text.empty()) return lastLayout;
  Font* f = GetFont();
  if (!f) return lastLayout;
  return TextGenerator::Measure(*f, text, settings.fontSize, 1.0f, 0);
}

bool Text::IsStale(float pixelScale) const {
  Font* f = GetFont();
  if (f && f->AtlasGeneration() != builtGeneration) return true;
  // The geometry is in canvas units: a new scale matters only when it changes the
  // raster size, which above the exact range moves in steps, so a zooming world-space
  // text keeps its geometry between steps.
  float size = lastLayout.fontSize > 0 ? lastLayout.fontSize : settings.fontSize;
  if (builtScale <= 0) return pixelScale > 0;
  return Font::RasterSize(size * pixelScale) != Font::RasterSize(size * builtScale);
}

void Text::Populate(UIMesh& mesh, const Rect& rect, float pixelScale) {
  builtScale = pixelScale;
  Font* f = GetFont();
  if (!f) return;
  TextSettings s = settings;
  s.pixelScale = pixelScale > 0 ? pixelScale : 1.0f;
  // A full atlas is cleared while laying out, which leaves the uvs of the glyphs placed
  // before it pointing at nothing (or at newer glyphs): lay out again on the fresh atlas.
  for (int attempt = 0; attempt < 3; ++attempt) {
    uint64_t before = f->AtlasGeneration();
    lastLayout = TextGenerator::Layout(*f, text, rect, s);
    if (f->AtlasGeneration() == before) break;
  }
  builtGeneration = f->AtlasGeneration();
  for (const GlyphQuad& q : lastLayout.quads) mesh.AddQuad(q.area, q.uv);
}

}  // namespace engine::ui
