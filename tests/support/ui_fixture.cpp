/*
 * Gives UI tests an engine on a 1080 x 1920 screen and helpers that build canvases and elements on
 * it. Pointer input skips the input system: Down, Move and Up pass one event each straight to
 * Events().
 */
#include "tests/support/ui_fixture.h"

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace ui_test {

using namespace engine;
using namespace engine::ui;

void UITest::SetUp() {
  Screen::SetSize(1080, 1920);
  harness = std::make_unique<EngineHarness>();
}

void UITest::TearDown() {
  harness.reset();
  Screen::Reset();
}

GameObject* UITest::MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject* o = GameObject::Create(name);
  o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return o;
}

GameObject* UITest::MakeElement(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                                bool withImage) {
  GameObject* o = GameObject::Create(name, parent);
  RectTransform::Of(o)->Place({0, 0}, size, position, {0, 0});
  if (withImage) o->AddComponent<Image>();
  return o;
}

void UITest::Down(Vector2 p, int id) { Events().Process({id, p, PointerPhase::Began}); }
void UITest::Move(Vector2 p, int id) { Events().Process({id, p, PointerPhase::Moved}); }
void UITest::Up(Vector2 p, int id) { Events().Process({id, p, PointerPhase::Ended}); }
// No frame runs between the two events, so a test that needs time to pass while the pointer is
// held calls Down and Up itself.
void UITest::Tap(Vector2 p, int id) {
  Down(p, id);
  Up(p, id);
}

}  // namespace ui_test
