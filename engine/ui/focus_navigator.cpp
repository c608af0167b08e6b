#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/render/batch_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focusable.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {

bool IsStopObject(GameObject* o) {
  for (const auto& c : o->Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsInteractable()) return true;
    if (dynamic_cast<Focusable*>(c.get())) return true;
  }
  return false;
}

bool IsSelfOrDescendant(GameObject* o, GameObject* of) {
  for (GameObject* g = o; g; g = g->Parent())
    if (g == of) return true;
  return false;
}

Rect BoundsOf(const Matrix4x4& m, const Rect& r) {
  Vector3 a = m.MultiplyPoint({r.XMin(), r.YMin(), 0}), b = m.MultiplyPoint({r.XMax(), r.YMax(), 0});
  return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

// The top-most element a tap at point reaches, from a laid-out element list.
GameObject* HitAt(const std::vector<UIElement>& elements, Vector2 point) {
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    const UIElement& e = *it;
    if (!e.graphic->raycastTarget || !e.blocksRaycasts) continue;
    if (e.clipped && !e.clip.Contains(point)) continue;
    Vector3 local = e.toScreen.Inverse().MultiplyPoint({point.x, point.y, 0});
    if (e.graphic->HitTest(local.XY())) return e.object;
  }
  return nullptr;
}

Canvas* CanvasOf(GameObject* o) {
  Canvas* canvas = nullptr;
  for (GameObject* g = o; g; g = g->Parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) canvas = c;
  return canvas;
}

// The stop's rectangle on screen when a tap at its centre would reach it (nothing else
// lies over it, no mask clips it away).
std::optional<Rect> ReachableRect(GameObject* stop, Canvas* canvas, const std::vector<UIElement>& elements) {
  auto* rect = stop->GetComponent<RectTransform>();
  if (!rect || !canvas) return std::nullopt;
  Rect screen = BoundsOf(canvas->ToScreen() * stop->LocalToWorld(), rect->GetRect());
  GameObject* hit = HitAt(elements, screen.Center());
  if (!hit || !(IsSelfOrDescendant(hit, stop) || IsSelfOrDescendant(stop, hit))) return std::nullopt;
  if (hit != stop && IsSelfOrDescendant(hit, stop)) {
    // A stop inside this one (a button on a cell) is a stop of its own, not this one's.
    for (GameObject* g = hit; g && g != stop; g = g->Parent())
      if (IsStopObject(g)) return std::nullopt;
  }
  return screen;
}

ScrollRect* ScrollViewOf(GameObject* o) {
  for (GameObject* g = o ? o->Parent() : nullptr; g; g = g->Parent())
    if (auto* view = g->GetComponent<ScrollRect>(); view && view->IsActiveAndEnabled()) return view;
  return nullptr;
}

}  // namespace

GameObject* FocusNavigator::Focused() {
  GameObject* o = focused.Get();
  if (o && (!o->ActiveInHierarchy() || o->IsDestroyPending() || !IsStopObject(o))) {
    focused = {};
    return nullptr;
  }
  // Covered by what opened over it (a popup, a drawer): not focused while covered, and
  // focused again once that closes, unless the focus moved meanwhile. Read from the last
  // layout pass (at most a frame old).
  if (o && !ReachableRect(o, CanvasOf(o), ui.Elements())) return nullptr;
  return o;
}

void FocusNavigator::SetFocus(GameObject* object, bool showRing) {
  focused = object ? object->GetRef() : Ref<GameObject>();
  ringShown = object && showRing;
}

std::vector<FocusNavigator::Stop> FocusNavigator::Stops() {
  ui.UpdateLayout();
  const std::vector<UIElement>& elements = ui.Elements();
  std::vector<Stop> stops;
  for (const UIElement& e : elements) {
    GameObject* stop = nullptr;
    for (GameObject* g = e.object; g; g = g->Parent())
      if (IsStopObject(g)) {
        stop = g;
        break;
      }
    if (!stop || std::any_of(stops.begin(), stops.end(), [&](const Stop& s) { return s.object == stop; })) continue;
    std::optional<Rect> screen = ReachableRect(stop, e.canvas, elements);
    if (!screen) continue;
    stops.push_back({stop, *screen});
  }
  // Reading order: rows from the top (a stop joins a row when its centre lies within
  // half the row's first height), each row left to right.
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.screen.Center().y > b.screen.Center().y; });
  std::vector<Stop> ordered;
  for (size_t i = 0; i < stops.size();) {
    size_t j = i + 1;
    float rowY = stops[i].screen.Center().y, half = std::max(stops[i].screen.height * 0.5f, 1.0f);
    while (j < stops.size() && rowY - stops[j].screen.Center().y < half) ++j;
    std::stable_sort(stops.begin() + long(i), stops.begin() + long(j),
                     [](const Stop& a, const Stop& b) { return a.screen.Center().x < b.screen.Center().x; });
    ordered.insert(ordered.end(), stops.begin() + long(i), stops.begin() + long(j));
    i = j;
  }
  return ordered;
}

Vector2 FocusNavigator::DirectionOf(Key key) {
  switch (key) {
    case Key::Left: return {-1, 0};
    case Key::Right: return {1, 0};
    case Key::Up: return {0, 1};
    case Key::Down: return {0, -1};
    default: return {};
  }
}

void FocusNavigator::BeginFrame(const std::vector<KeyPress>& presses, bool pointerActive) {
  consumed.clear();
  if (GameObject* p = pressed.Get()) ui.Events().PressRelease(p);
  pressed = {};
  if (pointerActive) ringShown = false;
  if (retryDirection != Vector2{}) {
    Vector2 direction = retryDirection;
    retryDirection = {};
    MoveInDirection(direction);
  }
  if (retryOrder != 0) {
    bool backwards = retryOrder < 0;
    retryOrder = 0;
    MoveInOrder(backwards);
  }
  for (const KeyPress& press : presses) Handle(press);
}

bool FocusNavigator::Consumed(const KeyPress& press) const {
  return std::any_of(consumed.begin(), consumed.end(), [&](const KeyPress& k) {
    return k.key == press.key && k.modifiers == press.modifiers && k.repeat == press.repeat;
  });
}

void FocusNavigator::Handle(const KeyPress& press) {
  if (press.modifiers & (kModControl | kModAlt)) return;
  GameObject* current = Focused();
  bool used = false;
  switch (press.key) {
    case Key::Tab:
      MoveInOrder((press.modifiers & kModShift) != 0);
      used = true;
      break;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
      if (current) {
        if (!MoveInDirection(DirectionOf(press.key))) ringShown = true;
        used = true;
      } else if (!HasPlayfield()) {
        MoveInOrder(false);
        used = true;
      }
      break;
    case Key::Return:
    case Key::Space:
      if (current) {
        ringShown = true;
        Activate(current);
        used = true;
      }
      break;
    default: break;
  }
  if (used) consumed.push_back(press);
}

void FocusNavigator::MoveInOrder(bool backwards) {
  std::vector<Stop> stops = Stops();
  GameObject* current = Focused();
  if (stops.empty()) {
    SetFocus(nullptr);
    return;
  }
  auto at = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.object == current; });
  long count = long(stops.size());
  // With a playfield, "nothing" is one more stop, after the last and before the first.
  long slots = count + (HasPlayfield() ? 1 : 0);
  long next = backwards ? count - 1 : 0;
  if (at != stops.end()) next = ((long(at - stops.begin()) + (backwards ? -1 : 1)) % slots + slots) % slots;
  // Inside a scroll view with more of it that way, the view scrolls before Tab leaves it.
  if (at != stops.end()) {
    ScrollRect* view = ScrollViewOf(current);
    bool leaves = next >= count || ScrollViewOf(stops[size_t(next)].object) != view;
    if (view && leaves && ScrollTowards(current, {0, backwards ? 1.0f : -1.0f})) {
      retryOrder = backwards ? -1 : 1;
      ringShown = true;
      return;
    }
  }
  SetFocus(next < count ? stops[size_t(next)].object : nullptr);
}

bool FocusNavigator::MoveInDirection(Vector2 direction) {
  GameObject* current = Focused();
  if (!current) return false;
  std::vector<Stop> stops = Stops();
  auto self = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.object == current; });
  if (self == stops.end()) return false;
  Vector2 from = self->screen.Center();
  const Stop* best = nullptr;
  float bestScore = 0;
  for (const Stop& s : stops) {
    if (s.object == current) continue;
    Vector2 d = s.screen.Center() - from;
    float along = d.x * direction.x + d.y * direction.y;
    float across = std::fabs(d.x * direction.y - d.y * direction.x);
    if (along <= 1.0f || across > 2.0f * along) continue;  // only what lies that way
    float score = along + 2.0f * across;  // straight ahead wins over nearer but aside
    if (!best || score < bestScore) {
      best = &s;
      bestScore = score;
    }
  }
  // Inside a scroll view that can move that way, what lies beyond its edge comes first.
  ScrollRect* view = ScrollViewOf(current);
  bool leavesView = !best || ScrollViewOf(best->object) != view;
  if (view && leavesView && ScrollTowards(current, direction)) {
    retryDirection = direction;
    ringShown = true;
    return true;
  }
  if (!best) return false;
  SetFocus(best->object);
  return true;
}

bool FocusNavigator::ScrollTowards(GameObject* from, Vector2 direction) {
  ScrollRect* view = ScrollViewOf(from);
  RectTransform* content = view ? view->Content() : nullptr;
  auto* rect = from->GetComponent<RectTransform>();
  Canvas* canvas = CanvasOf(from);
  if (!content || !rect || !canvas) return false;
  Vector2 centre = BoundsOf(canvas->ToScreen() * from->LocalToWorld(), rect->GetRect()).Center();
  // A wheel notch at the element: a notch towards the user (y < 0) brings what lies
  // below into view, one to the left (x < 0) what lies on the right.
  Vector2 before = content->AnchoredPosition();
  ui.Events().Scroll(centre, {-direction.x, direction.y});
  return content->AnchoredPosition() != before;
}

void FocusNavigator::Activate(GameObject* target) {
  if (ui.Events().PressDown(target)) pressed = target->GetRef();
}

void FocusNavigator::DrawRing(Batch2D& batch) {
  GameObject* o = ringShown ? Focused() : nullptr;
  if (!o) return;
  auto* rect = o->GetComponent<RectTransform>();
  Canvas* canvas = CanvasOf(o);  // the space the stop's reachability was checked in
  if (!rect || !canvas) return;
  float scale = canvas->renderMode == RenderMode::ScreenSpaceOverlay ? canvas->ScaleFactor() : Canvas::InterfaceScale();
  Rect r = BoundsOf(canvas->ToScreen() * o->LocalToWorld(), rect->GetRect());
  float gap = ringGap * scale, w = ringWidth * scale;
  batch.ClearClipRect();
  // Two tones, dark outside and white inside, so the ring shows on any background.
  auto frame = [&](float inset, float width, Color color) {
    Rect outer(r.x - gap - inset - width, r.y - gap - inset - width, r.width + 2 * (gap + inset + width),
               r.height + 2 * (gap + inset + width));
    batch.DrawQuad(Rect(outer.x, outer.y, outer.width, width), nullptr, Rect(0, 0, 1, 1), color);
    batch.DrawQuad(Rect(outer.x, outer.YMax() - width, outer.width, width), nullptr, Rect(0, 0, 1, 1), color);
    batch.DrawQuad(Rect(outer.x, outer.y + width, width, outer.height - 2 * width), nullptr, Rect(0, 0, 1, 1), color);
    batch.DrawQuad(Rect(outer.XMax() - width, outer.y + width, width, outer.height - 2 * width), nullptr,
                   Rect(0, 0, 1, 1), color);
  };
  frame(w * 0.4f, w * 0.6f, Color(0.08f, 0.08f, 0.1f, 1));
  frame(0, w * 0.4f, Color(1, 1, 1, 1));
}

}  // namespace engine::ui
