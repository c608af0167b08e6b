// The interface's part of the frame: the event system reads pointer reports at the
// start of each frame; the layout pass sizes every canvas for the screen and lays out
// its rectangles; an overlay pass of the render system (when there is one) draws the
// canvases after the cameras. One exists per running engine, made on first use.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_navigator.h"

namespace engine {
class Batch2D;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;

// One graphic as the last layout pass found it. Transient: valid until the next pass.
struct UIElement {
  Graphic* graphic = nullptr;
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;
  Matrix4x4 toScreen;      // element local space -> screen pixels (y up)
  float alpha = 1.0f;      // product of the canvas groups above
  float pixelScale = 1.0f; // screen pixels per local unit
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip;               // screen pixels, when clipped
};

class UISystem : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;

  // The system of the running engine, created (and added to it) on first use.
  static UISystem& Get();
  // The system if one exists for the running engine.
  static UISystem* Find();

  EventSystem& Events() { return events; }
  // Keyboard focus: Tab, arrows, Enter and Space over the interface, and the ring.
  FocusNavigator& Focus() { return focus; }
  // engine::Screen's size in pixels.
  Vector2 ScreenSize() const;
  // Lays out every canvas and rebuilds the element list (cheap when nothing moved).
  void UpdateLayout();
  const std::vector<UIElement>& Elements() const { return elements; }
  // Draws every canvas into the batch, in order.
  void Draw(Batch2D& batch);
  // Vertices and draw calls sent by the last Draw (stats, benchmarks).
  size_t LastVertexCount() const { return lastVertexCount; }

  void BeginFrame() override;
  void Render() override;

 private:
  // One active object under a canvas, with its interface components, in hierarchy
  // order (a parent before its children). The list is kept while the engine's
  // structure stamp stays: no component enabled or disabled, no object attached,
  // detached or reordered, so the frame's pass makes no casts and no child walks.
  struct Node {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    bool mask = false;
    int parent = -1;
    size_t end = 0;  // one past the node's subtree
    size_t firstGroup = 0, groupEnd = 0, firstGraphic = 0, graphicEnd = 0;
  };
  struct CanvasNodes {
    Canvas* canvas = nullptr;
    std::vector<Node> nodes;
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
  };
  void Register(CanvasNodes& into, GameObject* object, int parent);
  CanvasNodes& NodesOf(Canvas* canvas);
  void LayOut(CanvasNodes& canvasNodes);
  void EnsureOverlayPass();
  // Passes the frame's touches and the back key from the input module to the events.
  void FeedFromInput();

  EventSystem events;
  FocusNavigator focus{*this};
  std::vector<UIElement> elements;
  int64_t layoutFrame = -1;
  std::vector<CanvasNodes> registry;
  uint64_t registryStamp = 0;
  const void* registryEngine = nullptr;
  size_t lastVertexCount = 0;
  int overlayPassId = -1;
  void* overlayOwner = nullptr;
};

}  // namespace engine::ui
