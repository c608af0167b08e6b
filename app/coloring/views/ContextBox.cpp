/*
 * Closes the box on a tap by deactivating its own object; the click subscription lasts only while
 * the component is enabled.
 */
#include "app/coloring/views/ContextBox.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

void ContextBox::OnEnable() {
  if (auto* button = GetComponent<engine::ui::Button>())
    clickListener = button->onClick.Add([this] { HideContextBox(); });
}

void ContextBox::OnDisable() { clickListener.Reset(); }

void ContextBox::HideContextBox() { Object()->SetActive(false); }
