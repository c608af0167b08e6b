// Routes pointer reports to interface elements through the pointer handler interfaces
// (down, up, click, drag, enter, exit). Reports queued with Submit are handled at the
// start of the next frame; Process handles one at once.
#pragma once

#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/pointer_event_data.h"

namespace engine::ui {

// Down, up and click go to the nearest handler above the top-most raycast target under
// the pointer; drag begin, drag and drag end once the pointer moves past dragThreshold
// pixels; enter and exit along the path to the hovered element. A drag that begins on
// another handler cancels the click (and sends the pressed element its up).
class EventSystem {
 public:
  float dragThreshold = 10.0f;  // screen pixels

  // Queues a report for the start of the next frame (what the input module calls).
  void Submit(const PointerSample& sample) { queued.push_back(sample); }
  void ProcessQueued();
  void Process(const PointerSample& sample);

  // Whether the pointer (pointerId < 0: any pointer) is over an element that takes
  // touches, as of its last report. The input module asks this before treating a
  // touch as a touch of the scene.
  bool IsPointerOverUI(int pointerId = -1) const;
  // The top-most element that takes touches at a screen point, or null.
  GameObject* Raycast(Vector2 screenPosition);
  bool IsPointOverUI(Vector2 screenPosition) { return Raycast(screenPosition) != nullptr; }
  // The element that takes the wheel at a screen point (the nearest scroll handler
  // above the element hit), or null; Scroll sends it the notches.
  GameObject* ScrollTarget(Vector2 screenPosition);
  bool Scroll(Vector2 screenPosition, Vector2 notches);
  // Whether the pointer is pressed, and whether it drags.
  bool IsPressed(int pointerId) const;
  bool IsDragging(int pointerId) const;

  // Sends target a press (down now; up and click by Release), for scripts that press
  // a button by name. Returns false when nothing on or above target takes clicks.
  bool PressDown(GameObject* target);
  void PressRelease(GameObject* target);

  // The nearest object from start upwards with an enabled component implementing H.
  template <typename H>
  static GameObject* FindHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->Parent())
      if (HasHandler<H>(o)) return o;
    return nullptr;
  }
  template <typename H>
  static bool HasHandler(GameObject* o) {
    for (const auto& c : o->Components())
      if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
  }
  // Calls call(handler) for every enabled H of target; a handler may destroy others.
  template <typename H, typename F>
  static bool Execute(GameObject* target, F&& call) {
    if (!target) return false;
    std::vector<Ref<Component>> found;
    for (const auto& c : target->Components())
      if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) found.push_back(c->GetRef());
    for (auto& ref : found)
      if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
    return !found.empty();
  }

 private:
  struct PointerState {
    PointerEventData data;
    std::vector<Ref<GameObject>> hovered;  // path from the root to the hovered element
    bool overUI = false;
  };
  void UpdateHover(PointerState& state, GameObject* hit);
  void Began(PointerState& state, GameObject* hit);
  void Moved(PointerState& state);
  void Ended(PointerState& state, GameObject* hit, bool cancelled);

  std::vector<PointerSample> queued;
  std::map<int, PointerState> pointers;
};

}  // namespace engine::ui
