/*
 * Turns queued pointer samples into handler calls on interface objects. Each sample is raycast
 * against the laid-out elements, then updates hover and runs the press, drag or release step for
 * its pointer. The state kept per pointer id links the steps: Began chooses the press and drag
 * targets, Moved may turn the press into a drag, and Ended delivers the outcome and clears them.
 * PressDown and PressRelease send similar events directly, without touching that state.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void EventSystem::ProcessQueued() {
  std::vector<PointerSample> batch;
  // Swapping first means samples queued by a handler wait for the next call and cannot disturb
  // this loop.
  batch.swap(queued);
  for (const PointerSample& s : batch) Process(s);
}

GameObject* EventSystem::Raycast(Vector2 screen) {
  UISystem& ui = UISystem::Get();
  // Layout is brought up to date first, so the test uses current positions.
  ui.UpdateLayout();
  const auto& elements = ui.Elements();
  // Walks backwards because later elements are drawn on top; the first hit is the topmost.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    const UIElement& e = *it;
    if (!e.graphic->raycastTarget || !e.blocksRaycasts) continue;
    if (e.clipped && !(screen.x >= e.clip.XMin() && screen.x <= e.clip.XMax() && screen.y >= e.clip.YMin() &&
                       screen.y <= e.clip.YMax()))
      continue;
    // Clipping was tested in screen pixels, but HitTest wants the element's own space, hence the
    // inverse matrix.
    Vector3 local = e.toScreen.Inverse().MultiplyPoint({screen.x, screen.y, 0});
    if (e.graphic->HitTest(local.XY())) return e.object;
  }
  return nullptr;
}

GameObject* EventSystem::ScrollTarget(Vector2 screen) { return FindHandler<IScrollHandler>(Raycast(screen)); }

bool EventSystem::Scroll(Vector2 screen, Vector2 notches) {
  PointerEventData data;
  data.pointerId = -1;
  data.position = screen;
  data.scrollDelta = notches;
  return Execute<IScrollHandler>(ScrollTarget(screen), [&](IScrollHandler& h) { h.OnScroll(data); });
}

// A negative id asks about all pointers together. The answer dates from each pointer's last
// sample, so it can remain true after the finger is lifted.
bool EventSystem::IsPointerOverUI(int pointerId) const {
  if (pointerId >= 0) {
    auto it = pointers.find(pointerId);
    return it != pointers.end() && it->second.overUI;
  }
  return std::any_of(pointers.begin(), pointers.end(), [](const auto& p) { return p.second.overUI; });
}

bool EventSystem::IsPressed(int pointerId) const {
  auto it = pointers.find(pointerId);
  return it != pointers.end() && it->second.data.pressed;
}

bool EventSystem::IsDragging(int pointerId) const {
  auto it = pointers.find(pointerId);
  return it != pointers.end() && it->second.data.dragging;
}

void EventSystem::Process(const PointerSample& sample) {
  PointerState& state = pointers[sample.pointerId];
  PointerEventData& d = state.data;
  d.pointerId = sample.pointerId;
  // A new touch may start far from where this id last was, so its first delta is zero.
  d.delta = sample.phase == PointerPhase::Began ? Vector2{} : sample.position - d.position;
  d.position = sample.position;
  GameObject* hit = Raycast(sample.position);
  state.overUI = hit != nullptr;
  switch (sample.phase) {
    case PointerPhase::Began:
      // Hover goes first here, so enter events come before the press. On release the order is
      // reversed, and exits follow the up and click events.
      UpdateHover(state, hit);
      Began(state, hit);
      break;
    case PointerPhase::Moved:
      UpdateHover(state, hit);
      Moved(state);
      break;
    case PointerPhase::Ended:
    case PointerPhase::Cancelled:
      Ended(state, hit, sample.phase == PointerPhase::Cancelled);
      UpdateHover(state, nullptr);  // a lifted finger leaves everything
      break;
  }
}

// The path holds the hit object and all its ancestors, root first. Only differences are reported:
// moving between two children of a panel exits one and enters the other, and the panel hears
// nothing. Exits run from the deepest object up, enters from the root down.
void EventSystem::UpdateHover(PointerState& state, GameObject* hit) {
  std::vector<Ref<GameObject>> path;
  for (GameObject* o = hit; o; o = o->Parent()) path.push_back(o->GetRef());
  std::reverse(path.begin(), path.end());
  auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
  };
  // Handlers may destroy objects, so both lists hold references that are checked before use. The
  // new path is stored before any handler runs.
  std::vector<Ref<GameObject>> old = state.hovered;
  state.hovered = path;
  state.data.pointerEnter = hit ? hit->GetRef() : Ref<GameObject>();
  for (auto it = old.rbegin(); it != old.rend(); ++it)
    if (GameObject* o = it->Get(); o && !contains(path, o))
      Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(state.data); });
  for (auto& ref : path)
    if (GameObject* o = ref.Get(); o && !contains(old, o))
      Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(state.data); });
}

void EventSystem::Began(PointerState& state, GameObject* hit) {
  PointerEventData& d = state.data;
  d.pressed = true;
  d.dragging = false;
  d.eligibleForClick = true;
  d.pressPosition = d.position;
  d.rawPointerPress = hit ? hit->GetRef() : Ref<GameObject>();
  GameObject* press = FindHandler<IPointerDownHandler>(hit);
  // Falling back to the click handler lets an element without a down handler still be clicked.
  if (!press) press = FindHandler<IPointerClickHandler>(hit);
  d.pointerPress = press ? press->GetRef() : Ref<GameObject>();
  GameObject* drag = FindHandler<IDragHandler>(hit);
  d.pointerDrag = drag ? drag->GetRef() : Ref<GameObject>();
  Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Moved(PointerState& state) {
  PointerEventData& d = state.data;
  if (!d.pressed) return;
  GameObject* drag = d.pointerDrag.Get();
  if (!drag) return;
  // With a threshold of 10, a press at (100, 100) becomes a drag at (106, 108), exactly 10 away.
  if (!d.dragging && Vector2::Distance(d.position, d.pressPosition) >= dragThreshold) {
    d.dragging = true;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    if (GameObject* press = d.pointerPress.Get(); press && press != drag) {
      // The drag takes the pointer: the pressed element is released without a click.
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      d.pointerPress.Reset();
    }
    // Once dragged, a press cannot click, even when the same object handles both.
    d.eligibleForClick = false;
  }
  // The target is fetched again because the begin-drag handler may have destroyed it. The sample
  // that starts a drag also sends the first OnDrag.
  if (d.dragging)
    if (GameObject* target = d.pointerDrag.Get())
      Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Ended(PointerState& state, GameObject* hit, bool cancelled) {
  PointerEventData& d = state.data;
  if (!d.pressed) return;
  // This can start a drag and clear pointerPress, so it must run before the press is read.
  Moved(state);  // the last movement counts toward the drag
  GameObject* press = d.pointerPress.Get();
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
  // A click needs the release to resolve to the same object as the press, with no drag or cancel
  // in between.
  if (!cancelled && press && d.eligibleForClick && clickTarget == press)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  // A cancelled drag also gets its end event, so handlers can tidy up.
  if (d.dragging)
    if (GameObject* drag = d.pointerDrag.Get())
      Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  // After this reset, a second end sample for the pointer is ignored by the pressed check above.
  d.pressed = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress.Reset();
  d.pointerDrag.Reset();
}

// Without a click handler nothing is sent, not even the down event. The event data is local, so
// IsPressed does not report this press.
bool EventSystem::PressDown(GameObject* target) {
  GameObject* clickTarget = FindHandler<IPointerClickHandler>(target);
  if (!clickTarget) return false;
  PointerEventData d;
  d.pointerId = -100;
  d.pressed = true;
  d.eligibleForClick = true;
  d.pointerPress = clickTarget->GetRef();
  d.rawPointerPress = target->GetRef();
  Execute<IPointerDownHandler>(FindHandler<IPointerDownHandler>(target),
                               [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  return true;
}

// Sends up before click, as a real release does. It does not check for an earlier PressDown, and
// its event data starts fresh.
void EventSystem::PressRelease(GameObject* target) {
  PointerEventData d;
  d.pointerId = -100;
  d.rawPointerPress = target ? target->GetRef() : Ref<GameObject>();
  Execute<IPointerUpHandler>(FindHandler<IPointerUpHandler>(target), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (GameObject* clickTarget = FindHandler<IPointerClickHandler>(target)) {
    d.pointerPress = clickTarget->GetRef();
    Execute<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  }
}

}  // namespace engine::ui
