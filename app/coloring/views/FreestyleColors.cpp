/*
 * Reads the palette JSON and creates one swatch object per colour text. Start runs Build, which
 * loads the text if none was set, parses it, registers the swatch template and then instantiates
 * and initialises the swatches in document order. The component then destroys itself.
 */
#include "app/coloring/views/FreestyleColors.h"

#include "app/coloring/views/FreeColor.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/storage/json_mapping.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

std::optional<FreestyleColors::RootObject> FreestyleColors::RootObject::Parse(std::string_view text) {
  std::optional<nlohmann::json> document = engine::JsonMapping::ParseObject(text, "freestyle palettes");
  if (!document) return std::nullopt;
  auto list = document->find("palettes");
  // A missing or mistyped list fails the whole parse, while bad entries further in are merely
  // skipped.
  if (list == document->end() || !list->is_array()) {
    engine::Log::Error("[FreestyleColors] The palette resource has no \"palettes\" array");
    return std::nullopt;
  }
  RootObject root;
  for (const nlohmann::json& entry : *list) {
    if (!entry.is_object()) continue;
    Palette palette;
    engine::JsonMapping::Read(entry, "title", palette.title, "freestyle palette");
    auto colors = entry.find("colors");
    // A palette without a colors array is still kept with an empty list, so it adds no swatches.
    if (colors != entry.end() && colors->is_array())
      for (const nlohmann::json& color : *colors)
        if (color.is_string()) palette.colors.push_back(color.get<std::string>());
    root.palettes.push_back(std::move(palette));
  }
  return root;
}

void FreestyleColors::RegisterSwatchTemplate() {
  if (engine::Resources::HasTemplate(kSwatchTemplatePath)) return;
  engine::Resources::RegisterTemplate(kSwatchTemplatePath, [](engine::GameObject& root) {
    engine::ui::RectTransform::Of(&root)->Place({0.5f, 0.5f}, {120, 120});
    root.AddComponent<engine::ui::Image>();
    engine::GameObject* markObject = engine::GameObject::Create("active", &root);
    engine::ui::RectTransform::Of(markObject)->Place({0.5f, 0.5f}, {40, 40});
    auto* mark = markObject->AddComponent<engine::ui::Image>();
    mark->color = engine::Color::White();
    // The mark lies over the swatch, so it must not catch the pointer events meant for it.
    mark->raycastTarget = false;
    auto* swatch = root.AddComponent<FreeColor>();
    swatch->active = mark->GetRef<engine::ui::Image>();
  });
}

int FreestyleColors::Build() {
  if (built) return 0;
  // Set before loading, so a failed attempt is not retried and a second call returns 0 instead of
  // duplicating the strip.
  built = true;
  if (colorsJson.empty()) {
    std::optional<std::string> text = engine::Resources::LoadText(kPaletteResource);
    if (!text) return 0;  // logged by Resources
    colorsJson = std::move(*text);
  }
  std::optional<RootObject> parsed = RootObject::Parse(colorsJson);
  if (!parsed) return 0;
  palettes = std::move(*parsed);
  RegisterSwatchTemplate();
  // Without a parent the swatches go under this component's own object.
  engine::GameObject* strip = parent.Get() ? parent.Get() : Object();
  int made = 0;
  for (const Palette& palette : palettes.palettes) {
    for (const std::string& color : palette.colors) {
      engine::GameObject* swatchObject = engine::Resources::Instantiate(colorTemplate, strip, false);
      // A template that cannot be instantiated ends the whole build; the swatches made so far stay
      // and are counted.
      if (!swatchObject) return made;  // logged by Resources
      auto* swatch = swatchObject->GetComponent<FreeColor>();
      if (!swatch) swatch = swatchObject->AddComponent<FreeColor>();
      // A swatch whose text is not a colour is removed again and not counted.
      if (swatch->Init(color)) ++made;
      else engine::GameObject::Destroy(swatchObject);
    }
  }
  return made;
}

void FreestyleColors::Start() {
  Build();
  engine::GameObject::Destroy(this);
}
