/*
 * Turns a colour text into a tinted swatch and, on a click, hands that colour to SVGManager. Init
 * has to run first, since OnClick passes on whatever myColor holds.
 */
#include "app/coloring/views/FreeColor.h"

#include "app/coloring/SVGManager.h"
#include "app/coloring/views/SwatchOutline.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"

bool FreeColor::Init(const std::string& _color) {
  std::optional<engine::Color> parsed = engine::Color::TryParseHtmlString("#" + _color);
  if (!parsed) {
    engine::Log::Warning("[FreeColor] '" + _color + "' is not a colour; the swatch stays empty");
    // A rejected text leaves the images and myColor untouched; only the mark is hidden.
    Deactivate();
    return false;
  }
  myColor = *parsed;
  // A light colour sits on a grey disc so that it shows on the white strip.
  bool outlined = SwatchOutline::Needed(myColor);
  // For a light colour the base image turns into the grey disc and core, drawn over it, carries
  // the real colour.
  if (auto* image = GetComponent<engine::ui::Image>()) image->color = outlined ? SwatchOutline::Color() : myColor;
  if (auto* inside = core.Get()) {
    inside->color = myColor;
    if (inside->Object()->ActiveSelf() != outlined) inside->Object()->SetActive(outlined);
  }
  Deactivate();
  return true;
}

void FreeColor::Deactivate() {
  if (engine::ui::Image* mark = active.Get()) mark->Object()->SetActive(false);
}

void FreeColor::OnClick() {
  if (engine::ui::Image* mark = active.Get()) mark->Object()->SetActive(true);
  SVGManager* manager = SVGManager::Instance();
  manager->freestyleColor = myColor;
  // The swatch chosen before drops its mark.
  FreeColor* previous = manager->currentFreeColor.Get();
  // Tapping the current swatch again must not clear the mark just shown, hence the test against
  // this.
  if (previous && previous != this) previous->Deactivate();
  manager->ActivateFreeColor(GetRef<FreeColor>());
}

void FreeColor::OnPointerClick(engine::ui::PointerEventData&) { OnClick(); }
