// A text element: the string laid out in the element's rectangle and drawn from the
// font's glyph atlas. Without a font it uses the system sans-serif face of its style.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_generator.h"

namespace engine::ui {

class Text : public Graphic {
 public:
  const std::string& GetText() const { return text; }
  void SetText(std::string value);
  float FontSize() const { return settings.fontSize; }
  void SetFontSize(float value);
  void SetStyle(FontStyle value);
  FontStyle Style() const { return style; }
  void SetFont(std::shared_ptr<Font> value);
  void SetAlignment(TextAnchor value);
  TextAnchor Alignment() const { return settings.alignment; }
  void SetWrap(bool value);
  void SetLineSpacing(float value);
  // Shrinks the text between minSize and maxSize to fit the rectangle.
  void SetBestFit(bool enabled, float minSize = 10, float maxSize = 40);
  // The size used in the last layout (differs from FontSize with best fit).
  float UsedFontSize() const { return lastLayout.fontSize; }
  const TextLayout& LastLayout() const { return lastLayout; }
  // The last drawn layout; a text not drawn yet (headless without a renderer) is shaped
  // now, unwrapped, for its glyph count and direction.
  TextLayout ShapedLayout() const;
  // Width and height the text needs at its size, for layouts that size to content.
  Vector2 PreferredSize(float wrapWidth = 0);

  Font* GetFont() const;
  const Texture* MainTexture() const override;

 protected:
  void Populate(UIMesh& mesh, const Rect& rect, float pixelScale) override;
  bool IsStale(float pixelScale) const override;

 private:
  std::string text;
  TextSettings settings;
  FontStyle style = FontStyle::Normal;
  std::shared_ptr<Font> font;
  TextLayout lastLayout;
  uint64_t builtGeneration = 0;
  float builtScale = 0;
};

}  // namespace engine::ui
