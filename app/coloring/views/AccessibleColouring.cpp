/*
 * Keeps symbols on palette buttons and number labels, and the labels' scale, in line with the
 * preferences and the play state. Update compares a few cheap values with those noted at the last
 * pass and calls Refresh only when one differs. The marking and scaling methods note these values
 * themselves as they run, so the next frame finds them equal and does nothing.
 */
#include "app/coloring/views/AccessibleColouring.h"

#include <algorithm>

#include "app/coloring/ColoringCamera.h"
#include "app/coloring/NumberReference.h"
#include "app/coloring/NumbersManager.h"
#include "app/coloring/SVGManager.h"
#include "app/coloring/views/ColourAidPattern.h"
#include "app/coloring/views/ColoringScreen.h"
#include "app/coloring/views/PaletteButton.h"
#include "app/persistence/AccessibilityPrefs.h"
#include "app/ui-kit/UIFactory.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

// The symbol child of parent: made on first need, shown or hidden.
void SetMark(engine::GameObject* parent, int colorID, bool on, engine::Vector2 size, engine::Vector2 at) {
  if (!parent) return;
  engine::GameObject* mark = parent->FindChild(AccessibleColouring::kMarkName);
  // Nothing is created just to be hidden; a parent gets its symbol child the first time it is
  // switched on.
  if (!mark && !on) return;
  if (!mark) {
    engine::ui::Image* image = UIFactory::Image(AccessibleColouring::kMarkName, parent, engine::Color::White());
    // The symbol must not catch taps meant for the button beneath it.
    image->raycastTarget = false;
    mark = image->Object();
  }
  auto* image = mark->GetComponent<engine::ui::Image>();
  image->SetSprite(ColourAidPattern::Sprite(colorID));
  image->GetRectTransform()->Place({0.5f, 0.5f}, size, at);
  mark->SetAsLastSibling();
  if (mark->ActiveSelf() != on) mark->SetActive(on);
}

}  // namespace

void AccessibleColouring::OnEnable() {
  // The listener only sets a flag, so several changes within one frame cost a single Refresh at
  // the next Update.
  prefsListener = AccessibilityPrefs::OnChanged.Add([this] { dirty = true; });
  dirty = true;
}

void AccessibleColouring::OnDisable() {
  prefsListener.Reset();
  // These are values Update does not normally compute: a count is never -1, and the colour uses -2
  // because -1 already stands for no selection. The next enable therefore starts from scratch.
  markedPaletteSize = -1;
  markedColor = -2;
  scaledFor = -1;
}

void AccessibleColouring::Update() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  NumbersManager* numbers = NumbersManager::InstanceOrNull();
  ColoringScreen* s = screen.Get();
  int paletteSize = s ? static_cast<int>(s->PaletteButtons().size()) : 0;
  int color = manager ? manager->currentColor : -1;
  ColoringCamera* camera = manager ? manager->cam.Get() : nullptr;
  float size = camera ? camera->Size() : 0;
  size_t labels = numbers ? numbers->numbersGO.size() : 0;
  if (dirty || paletteSize != markedPaletteSize || color != markedColor || size != scaledFor || labels != labelCount)
    Refresh();
}

void AccessibleColouring::Refresh() {
  // Cleared before the work, so a preference change raised while it runs is kept for the next
  // frame.
  dirty = false;
  bool aid = AccessibilityPrefs::ColourAid();
  MarkPalette(aid);
  MarkLabels(aid);
  ScaleLabels(AccessibilityPrefs::LargerNumbers());
}

void AccessibleColouring::MarkPalette(bool on) {
  ColoringScreen* s = screen.Get();
  markedPaletteSize = s ? static_cast<int>(s->PaletteButtons().size()) : 0;
  if (!s) return;
  for (const auto& ref : s->PaletteButtons())
    if (PaletteButton* b = ref.Get()) SetMark(b->body.Get() ? b->body.Get() : b->Object(), b->colorID, on, {58, 58}, {48, -48});
}

void AccessibleColouring::MarkLabels(bool on) {
  SVGManager* manager = SVGManager::InstanceOrNull();
  NumbersManager* numbers = NumbersManager::InstanceOrNull();
  markedColor = manager ? manager->currentColor : -1;
  if (!manager || !numbers) return;
  labelCount = numbers->numbersGO.size();
  const auto& records = manager->Session().scObjects;
  for (const auto& ref : numbers->numbersGO) {
    NumberReference* label = ref.Get();
    // The label's Id serves as an index into the shape table, so labels outside its range are
    // skipped.
    if (!label || label->Id < 0 || static_cast<size_t>(label->Id) >= records.size()) continue;
    int colorID = records[static_cast<size_t>(label->Id)].colorID;
    // Labels of other numbers are passed through with false, which hides the symbol left from the
    // previous selection.
    bool mark = on && colorID == markedColor;
    // Beside the number, as tall as the label's box (in its own SVG units).
    engine::Vector2 box = NumberReference::BoxSize(*label->Object());
    // For a box 2 wide and 3 tall the side is 3 and the centre lies at 1 + 1.8 = 2.8. The symbol
    // then starts at 1.3, just clear of the label's edge at 1.
    float side = std::max(box.y, 1.0f);
    SetMark(label->Object(), colorID, mark, {side, side}, {box.x * 0.5f + side * 0.6f, 0});
  }
}

void AccessibleColouring::ScaleLabels(bool larger) {
  SVGManager* manager = SVGManager::InstanceOrNull();
  NumbersManager* numbers = NumbersManager::InstanceOrNull();
  ColoringCamera* camera = manager ? manager->cam.Get() : nullptr;
  scaledFor = camera ? camera->Size() : 0;
  if (!numbers || !camera || scaledFor <= 0) return;
  // Screen pixels per SVG unit: world units are 100 SVG units; the view is 2 x size tall.
  float pixelsPerUnit = static_cast<float>(engine::Screen::Height()) / (2.0f * scaledFor) / 100.0f;
  float wanted = AccessibilityPrefs::kLargeLabelPixels * engine::ui::Canvas::InterfaceScale();
  for (const auto& ref : numbers->numbersGO) {
    NumberReference* label = ref.Get();
    if (!label) continue;
    // With a screen 1000 pixels tall and camera size 2.5, one unit is 2 pixels. If 20 pixels are
    // wanted, a box 4 tall shows 8 and is scaled by 2.5; a box 2 tall shows 4 and would need 5, so
    // it stops at 3.
    float shown = NumberReference::BoxSize(*label->Object()).y * pixelsPerUnit;
    // At most kMaxLabelScale: a label far too small to read stays a hint, not a blot.
    float scale = larger && shown > 0 && shown < wanted ? std::min(wanted / shown, kMaxLabelScale) : 1.0f;
    engine::Vector3 current = label->Object()->LocalScale();
    // A scale of 1 is written too, which returns the labels to normal when the preference is
    // switched off.
    if (current.x != scale) label->Object()->SetLocalScale({scale, scale, 1});
  }
}
