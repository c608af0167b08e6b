#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/weak_ref.h"

namespace engine {
class GameObject;
}

// Builds the freestyle palette strip once, before its first frame: one swatch per
// colour of every palette of the resource, palettes one after another, titles not
// shown. Then it removes itself; the swatches stay.
class FreestyleColors : public engine::Component {
 public:
  static constexpr const char* kSwatchTemplatePath = "Prefabs/Coloring/FreeColor";
  static constexpr const char* kPaletteResource = "palettes/freestyle.json";

  struct Palette {
    std::string title;                // not shown
    std::vector<std::string> colors;  // colour texts without "#"
  };
  struct RootObject {
    std::vector<Palette> palettes;
    // Reads {"palettes": [{"title": ..., "colors": [...]}, ...]}; nothing (with a log
    // line) when the text is not such a document. Entries of the wrong type are skipped.
    static std::optional<RootObject> Parse(std::string_view text);
  };

  std::string colorTemplate = kSwatchTemplatePath;  // template of one swatch
  engine::Ref<engine::GameObject> parent;           // the strip's content
  std::string colorsJson;                           // the resource text; read from kPaletteResource when empty
  RootObject palettes;

  // Registers the swatch template (idempotent).
  static void RegisterSwatchTemplate();
  // Builds the swatches now (Start does it); returns how many were made.
  int Build();

 protected:
  void Start() override;

 private:
  bool built = false;
};
