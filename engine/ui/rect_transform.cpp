/*
 * Works out an element's rectangle from its parent's. The anchors choose a span of the parent,
 * sizeDelta is added to that span, and the pivot is the point of the element that anchoredPosition
 * moves. Setters only store values; the rectangle, local position and version change when
 * ApplyLayout or ApplyRootSize runs. The rectangle is in local space with the pivot at the origin.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

RectTransform* RectTransform::Of(GameObject* object) {
  if (!object) return nullptr;
  if (auto* rt = object->GetComponent<RectTransform>()) return rt;
  return object->AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(Vector2 v) { anchorMin = v; }
void RectTransform::SetAnchorMax(Vector2 v) { anchorMax = v; }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  anchorMin = min;
  anchorMax = max;
}
void RectTransform::SetPivot(Vector2 v) { pivot = v; }
void RectTransform::SetAnchoredPosition(Vector2 v) { anchoredPosition = v; }
void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta = v; }

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivotPoint) {
  // With both anchors on one point the span is zero, so sizeDelta is the size itself.
  anchorMin = anchorMax = anchor;
  sizeDelta = size;
  anchoredPosition = position;
  pivot = pivotPoint;
}

void RectTransform::MirrorHorizontally() {
  // Both edges are read before either is written, and they swap roles so that min stays below max:
  // 0..0.25 becomes 0.75..1.
  float left = anchorMin.x, right = anchorMax.x;
  anchorMin.x = 1 - right;
  anchorMax.x = 1 - left;
  pivot.x = 1 - pivot.x;
  anchoredPosition.x = -anchoredPosition.x;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // In a parent 200 wide, left 10 and right 30 give a sizeDelta of -40 and a position of -10: 160
  // wide, from 10 to 170.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

// The offset of the upper right corner from the anchorMax point.
Vector2 RectTransform::OffsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 current = OffsetMax();
  Vector2 offset{value.x - current.x, value.y - current.y};
  SetSizeDelta({sizeDelta.x + offset.x, sizeDelta.y + offset.y});
  // Moving by the pivot's share keeps the lower left corner still: with pivot 0.5, growing by 20
  // shifts the position by 10.
  SetAnchoredPosition({anchoredPosition.x + offset.x * pivot.x, anchoredPosition.y + offset.y * pivot.y});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
  GameObject* parent = Object() ? Object()->Parent() : nullptr;
  RectTransform* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
  Vector2 parentSize = parentRect ? parentRect->Size() : Vector2{};
  // Takes off what the anchors already span: 150 wanted, with anchors 0..0.5 of a 200 wide parent,
  // leaves 50. Without a parent rectangle the value is stored as it is.
  if (axis == 0) sizeDelta.x = value - parentSize.x * (anchorMax.x - anchorMin.x);
  else sizeDelta.y = value - parentSize.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::ApplyLayout(const Rect& parentRect) {
  Vector2 lo{parentRect.x + parentRect.width * anchorMin.x, parentRect.y + parentRect.height * anchorMin.y};
  Vector2 hi{parentRect.x + parentRect.width * anchorMax.x, parentRect.y + parentRect.height * anchorMax.y};
  Vector2 size = (hi - lo) + sizeDelta;
  Vector2 reference{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
  Vector2 position = reference + anchoredPosition;
  Rect next{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  if (!(next == rect)) {
    rect = next;
    ++version;
  }
  if (GameObject* o = Object()) {
    Vector3 local = o->LocalPosition();
    // Z is kept. The version may rise twice in one call, so compare it for change, not for a step
    // of one.
    if (local.x != position.x || local.y != position.y) {
      o->SetLocalPosition({position.x, position.y, local.z});
      ++version;
    }
  }
}

void RectTransform::ApplyRootSize() {
  Rect next{-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
  if (!(next == rect)) {
    rect = next;
    ++version;
  }
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
  GameObject* o = Object();
  Canvas* root = nullptr;
  // Runs to the top without stopping, so the outermost active canvas wins.
  for (GameObject* g = o; g; g = g->Parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) root = c;
  if (!o || !root) return false;
  Matrix4x4 toScreen = root->ToScreen() * o->LocalToWorld();
  local = toScreen.Inverse().MultiplyPoint({screen.x, screen.y, 0}).XY();
  return true;
}

// Lays out this element before its children, which read its new rectangle. The parent's rectangle
// is used as it stands, and a child without a RectTransform ends the descent on its branch.
void RectTransform::ForceLayout() {
  GameObject* o = Object();
  if (!o) return;
  if (GameObject* parent = o->Parent())
    if (auto* parentRect = parent->GetComponent<RectTransform>()) ApplyLayout(parentRect->GetRect());
  for (size_t i = 0; i < o->ChildCount(); ++i)
    if (auto* child = o->Child(i)->GetComponent<RectTransform>()) child->ForceLayout();
}

}  // namespace engine::ui
