// engine/ui: the interface toolkit. Rectangles with anchors and pivots laid out inside
// canvases, graphics (images, raw images, text), widgets (buttons, toggles, sliders,
// scroll views), canvas groups, the pointer event system, animation clips, animators,
// tweens and the recycling list view. Text uses FreeType with a system font found
// through fontconfig. Coordinates: canvas space is y-up with its origin at the bottom
// left; pointer samples arrive in screen pixels from the top left (see pointer_event_data.h).
#pragma once

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine::ui {

// The rectangle of an interface element inside its parent's rectangle. Anchors are
// fractions of the parent rectangle; the element's pivot sits at the anchor reference
// point plus anchoredPosition; its size is the anchor span plus sizeDelta. The layout
// pass writes the pivot position into the object's local position (x, y).
class RectTransform : public Component {
 public:
  // Returns the object's RectTransform, adding one when missing.
  static RectTransform* Of(GameObject* object);

  Vector2 AnchorMin() const { return anchorMin; }
  Vector2 AnchorMax() const { return anchorMax; }
  Vector2 Pivot() const { return pivot; }
  Vector2 AnchoredPosition() const { return anchoredPosition; }
  Vector2 SizeDelta() const { return sizeDelta; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  // Anchors and pivot at one point (0..1 of the parent), a fixed size and an offset.
  void Place(Vector2 anchor, Vector2 size, Vector2 position = {}, Vector2 pivotPoint = {0.5f, 0.5f});
  // Mirrors the element left to right inside its parent (anchors, pivot and offset), for
  // right-to-left layouts; its own content is not flipped.
  void MirrorHorizontally();
  // Stretches over the parent with insets (left, bottom, right, top) in canvas units.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // The element's rectangle in its own local space (the pivot is the origin).
  Rect GetRect() const { return rect; }
  Vector2 Size() const { return rect.Size(); }
  // The upper-right corner's offset from the upper-right anchor; setting it moves that
  // corner only (the lower-left one stays).
  Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 value);
  // Sets sizeDelta so that the size on that axis (0 = x, 1 = y) becomes value.
  void SetSizeWithCurrentAnchors(int axis, float value);

  // Lays this element out inside parentRect (the parent's local rectangle); called by
  // the layout pass, and by code that needs a size before the next frame.
  void ApplyLayout(const Rect& parentRect);
  // A root's rectangle (world-space canvases): sizeDelta around the pivot; the object
  // keeps its position.
  void ApplyRootSize();
  // Lays out this element from its parent's current rectangle, and its children.
  void ForceLayout();
  // Maps a screen point (pixels, y up) into this element's local space through its
  // canvas; false when the element is in no canvas.
  bool ScreenToLocal(Vector2 screen, Vector2& local) const;
  // Bumped when the rectangle's size or position changes.
  uint64_t Version() const { return version; }

 private:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};
  Rect rect{-50, -50, 100, 100};
  uint64_t version = 1;
};

}  // namespace engine::ui
