// The layout pass keeps each canvas's objects between frames; every change of the
// interface's structure, and every change of a value read each frame, shows in the
// next pass exactly as a fresh walk would find it.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_system.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
namespace {

using namespace engine;
using namespace engine::ui;

// Compares the element list of a layout pass with what the hierarchy should give after each
// change. This helper runs a pass and returns the object names in draw order, so calling it is
// itself what brings the list up to date. One test uses it to follow changes of structure; the
// other runs the passes itself and compares alpha, clip and screen position before and after
// changing values only.
std::vector<std::string> Names() {
  UISystem::Get().UpdateLayout();
  std::vector<std::string> names;
  for (const UIElement& e : UISystem::Get().Elements()) names.push_back(e.object->Name());
  return names;
}

TEST_F(UITest, TheKeptLayoutFollowsEveryStructureChange) {
  GameObject* canvas = MakeCanvas();
  GameObject* a = MakeElement("A", canvas, {0, 0}, {100, 100});
  GameObject* b = MakeElement("B", canvas, {100, 0}, {100, 100});
  GameObject* c = MakeElement("C", a, {10, 10}, {20, 20});
  // The last argument leaves out the graphic, so the panel takes no place in the list until a
  // later case adds an Image.
  GameObject* panel = MakeElement("Panel", canvas, {300, 300}, {50, 50}, false);
  // A parent comes before its children, and its whole subtree before the next sibling, hence C
  // ahead of B.
  ASSERT_EQ(Names(), (std::vector<std::string>{"A", "C", "B"}));

  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> expected;
  };
  // The cases build on each other and cannot be reordered: each expected list assumes the changes
  // above it. C survives the destruction of A, for example, only because it was moved under B two
  // cases earlier.
  std::vector<Case> cases = {
      {"object deactivated", [&] { a->SetActive(false); }, {"B"}},
      {"object activated", [&] { a->SetActive(true); }, {"A", "C", "B"}},
      {"graphic disabled", [&] { b->GetComponent<Image>()->SetEnabled(false); }, {"A", "C"}},
      {"graphic enabled", [&] { b->GetComponent<Image>()->SetEnabled(true); }, {"A", "C", "B"}},
      {"reordered", [&] { b->SetAsFirstSibling(); }, {"B", "A", "C"}},
      {"moved to another parent", [&] { c->SetParent(b, false); }, {"B", "C", "A"}},
      {"graphic added", [&] { panel->AddComponent<Image>(); }, {"B", "C", "A", "Panel"}},
      {"destroyed at the end of the frame", [&] { GameObject::Destroy(a); }, {"B", "C", "Panel"}},
      {"destroyed now", [&] { GameObject::DestroyImmediate(c); }, {"B", "Panel"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.change();
    // Checked before the frame runs, so an object handed to Destroy must already be gone from the
    // list, not just once the frame ends.
    EXPECT_EQ(Names(), k.expected);
    harness->Step();
    EXPECT_EQ(Names(), k.expected) << "after a frame";
  }
}

TEST_F(UITest, TheKeptLayoutReadsAlphaLayoutAndPlaceEachPass) {
  GameObject* canvas = MakeCanvas();
  GameObject* group = MakeElement("Group", canvas, {0, 0}, {200, 200}, false);
  auto* fade = group->AddComponent<CanvasGroup>();
  group->AddComponent<RectMask>();
  GameObject* item = MakeElement("Item", group, {10, 10}, {50, 50});
  UISystem::Get().UpdateLayout();
  ASSERT_EQ(UISystem::Get().Elements().size(), 1u);
  // The position and clip width are copied out as values, because the next pass updates the
  // elements they come from.
  Vector3 before = UISystem::Get().Elements()[0].toScreen.MultiplyPoint({0, 0, 0});
  float clipBefore = UISystem::Get().Elements()[0].clip.width;
  fade->alpha = 0.25f;
  // Axis 0 is the width: going from 200 to 100 halves the mask, and with it the item's clip.
  RectTransform::Of(group)->SetSizeWithCurrentAnchors(0, 100);
  RectTransform* place = RectTransform::Of(item);
  place->SetAnchoredPosition(place->AnchoredPosition() + Vector2{10, 20});
  UISystem::Get().UpdateLayout();
  const UIElement& e = UISystem::Get().Elements().at(0);
  EXPECT_FLOAT_EQ(e.alpha, 0.25f);
  EXPECT_TRUE(e.clipped);
  EXPECT_NEAR(e.clip.width, clipBefore / 2, 1e-2) << "the mask's new width";
  float scale = canvas->GetComponent<Canvas>()->ScaleFactor();
  Vector3 after = e.toScreen.MultiplyPoint({0, 0, 0});
  // The item moved by 10 and 20 canvas units while toScreen gives pixels, so the expected shift is
  // multiplied by the canvas scale. Narrowing the group must not add to it.
  EXPECT_NEAR(after.x - before.x, 10 * scale, 1e-2);
  EXPECT_NEAR(after.y - before.y, 20 * scale, 1e-2);
}

}  // namespace
}  // namespace ui_test
