#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"
#include "engine/math/color.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class AnimationPlayer;
class Image;
class Text;
}  // namespace engine::ui

// One palette entry of the coloring screen: a round swatch in its colour with its
// number, a radial meter around it (the share of its shapes filled), a selection ring
// and, once the colour is finished, the grey swatch with a check mark. A press selects
// the colour in SVGManager; the selected swatch is lifted above the others. The button
// does not know its palette: the palette (the coloring screen) hears OnChoose and
// OnSelect and keeps which button is selected.
class PaletteButton : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  static constexpr const char* kDoneClip = "PaletteButtonDone";

  // A press chooses this button: the palette drops the ring of the one selected before.
  static inline engine::Event<PaletteButton&> OnChoose;
  // This button becomes the selected one (before its colour is selected).
  static inline engine::Event<PaletteButton&> OnSelect;

  engine::Ref<engine::ui::Image> inner;        // the swatch, in the colour
  engine::Ref<engine::ui::Image> innerOutline;  // grey disc under a light swatch
  engine::Ref<engine::ui::Image> outer;        // the selection ring; active = selected
  engine::Ref<engine::ui::Image> radialMeter;  // radial fill: filled share of the shapes
  engine::Ref<engine::ui::Image> check;        // shown when finished, tinted in the colour
  engine::Ref<engine::ui::Text> text;          // the colour number as shown (id + 1)
  engine::Ref<engine::GameObject> body;        // what is lifted while selected
  engine::Ref<engine::ui::AnimationPlayer> doneAnim;  // the finishing animation

  int colorID = -1;
  bool done = false;
  // What the button shows, for inspection: the ring, the meter and its fill.
  bool selected = false;
  bool meterShown = false;
  float fillAmount = 0;  // the radial meter, currentFilled / maxShapes
  int completions = 0;   // how often SetComplete ran

  bool IsDone() const { return done; }
  // Colours the swatch and shows the number id + 1 (black on light colours).
  void Setup(engine::Color color, int id);
  // The meter: currentFilled / maxShapes as a float.
  void UpdateRadial(int currentFilled, int maxShapes);
  // A press: unless finished or selected, the palette's selected button is unselected
  // (OnChoose) and this one selected.
  void Choose();
  // Selects the colour unless the button is finished or already selected.
  void Select();
  // Drops the ring unless the colour is finished.
  void Unselect();
  // The colour is finished: during play with its animation, while restoring at once
  // (and the button moves to the end of the strip).
  void SetComplete(bool isHideDelay);
  void DeactivateButton();
  // The number's colour on a swatch colour: black when the mean channel is at least 0.5.
  static engine::Color NumberColor(engine::Color swatch);

  // A press selects when the finger lifts without having dragged: a drag of the strip
  // that begins on a swatch scrolls and selects nothing.
  void OnPointerClick(engine::ui::PointerEventData& data) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void SetRing(bool on);
  void ShowFinishedLook();
};
