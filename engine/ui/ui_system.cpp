/*
 * Runs the interface's share of a frame and ties the system's life to a hidden object in the
 * engine's persistent scene. At the start of a frame, touches, wheel and back key go to the event
 * system and tweens move. A layout pass then walks the root canvases and fills a flat element list
 * with matrices, alpha and clips, which drawing reads back in the same order. The walk uses a
 * cached registry of objects that is dropped when the engine or its structure stamp changes.
 * Drawing happens in an overlay pass and lays out first if the current frame has no layout yet.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/render/batch_2d.h"
#include "engine/render/render_system.h"
#include "engine/core/screen.h"
#include "engine/ui/back_key.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"

namespace engine::ui {
namespace {

// Keeps the system alive exactly as long as the engine's persistent scene: a new
// engine (a new test) gets a new system.
class UIHost : public Component {
 public:
  std::unique_ptr<UISystem> system = std::make_unique<UISystem>();

 protected:
  // The engine holds a raw pointer to the system, so it must be taken off the engine's list before
  // the unique_ptr frees it. With no engine left there is no list to leave.
  void OnDestroy() override {
    if (Engine* e = Engine::InstanceOrNull()) e->RemoveSystem(system.get());
  }
};

Ref<UIHost>& Host() {
  static Ref<UIHost> host;
  return host;
}

// Sibling path from the scene root, persistent scene first: hierarchy order.
std::vector<int> HierarchyKey(GameObject* o) {
  // Example: an object with sibling index 2 under a root with index 1, outside the persistent
  // scene, gets {1, 1, 2}. Vectors compare lexicographically, so a parent, whose key is a prefix
  // of its child's, sorts first.
  std::vector<int> key;
  for (GameObject* g = o; g; g = g->Parent()) key.push_back(g->SiblingIndex());
  Engine* e = Engine::InstanceOrNull();
  key.push_back(e && o->GetScene() == &e->Scenes().PersistentScene() ? 0 : 1);
  std::reverse(key.begin(), key.end());
  return key;
}

// The box around the four transformed corners. For a rotated rectangle it is larger than the shape
// itself.
Rect ScreenBounds(const Matrix4x4& m, const Rect& r) {
  Vector3 corners[4] = {m.MultiplyPoint({r.XMin(), r.YMin(), 0}), m.MultiplyPoint({r.XMax(), r.YMin(), 0}),
                        m.MultiplyPoint({r.XMax(), r.YMax(), 0}), m.MultiplyPoint({r.XMin(), r.YMax(), 0})};
  Vector2 lo{corners[0].x, corners[0].y}, hi = lo;
  for (const Vector3& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return Rect::MinMax(lo, hi);
}

Rect Intersect(const Rect& a, const Rect& b) {
  Vector2 lo{std::max(a.XMin(), b.XMin()), std::max(a.YMin(), b.YMin())};
  Vector2 hi{std::min(a.XMax(), b.XMax()), std::min(a.YMax(), b.YMax())};
  // Rectangles that do not meet give a zero size, not a negative one: spans 0..10 and 20..30 give
  // lo 20 and hi 10, and hi is raised to 20.
  return Rect::MinMax(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
}

}  // namespace

UISystem::UISystem() : EngineSystem(-100) {
  // Tweens live in static storage, so those of an earlier engine would otherwise run on in this
  // one.
  Tween::Reset();
  // The input module asks us whether a pointer is over the interface.
  Input::SetPointerOverUIProvider([](int pointerId) {
    // Looked up on each call instead of capturing this, so the answer is simply false while no
    // system exists.
    UISystem* system = UISystem::Find();
    return system && system->Events().IsPointerOverUI(pointerId);
  });
  Input::SetScrollViewProvider([](Vector2 position) {
    UISystem* system = UISystem::Find();
    return system && system->Events().ScrollTarget(position) != nullptr;
  });
}

UISystem::~UISystem() {
  Input::SetPointerOverUIProvider(nullptr);
  Input::SetScrollViewProvider(nullptr);
  // The pass captures this and must not outlive it. The id means something only to the render
  // system that issued it, so a different current instance is left alone.
  if (overlayPassId >= 0 && RenderSystem::Instance() == overlayOwner)
    RenderSystem::Instance()->RemoveOverlayPass(overlayPassId);
}

UISystem& UISystem::Get() {
  if (UISystem* existing = Find()) return *existing;
  Engine& engine = Engine::Instance();
  GameObject* object = GameObject::Create("[UI]");
  engine.Scenes().DontDestroyOnLoad(object);
  UIHost* host = object->AddComponent<UIHost>();
  // Until this assignment Find returns null, so a call to Get while the host is being constructed
  // would start making a second system.
  Host() = host->GetRef<UIHost>();
  engine.AddSystem(host->system.get());
  return *host->system;
}

UISystem* UISystem::Find() {
  UIHost* host = Host().Get();
  return host ? host->system.get() : nullptr;
}

Vector2 UISystem::ScreenSize() const {
  return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void UISystem::FeedFromInput() {
  InputSystem* input = InputSystem::Instance();
  if (!input) return;
  for (const Touch& touch : input->Touches()) {
    PointerPhase phase;
    switch (touch.phase) {
      case TouchPhase::Began: phase = PointerPhase::Began; break;
      case TouchPhase::Moved: phase = PointerPhase::Moved; break;
      case TouchPhase::Ended: phase = PointerPhase::Ended; break;
      case TouchPhase::Canceled: phase = PointerPhase::Cancelled; break;
      default: continue;  // a finger at rest tells the interface nothing new
    }
    // Submitted touches wait in the event system until BeginFrame calls ProcessQueued, right after
    // this method.
    events.Submit({touch.fingerId, touch.position, phase});
  }
  if (Vector2 wheel = input->ScrollDelta(); wheel != Vector2{}) events.Scroll(input->Mouse(), wheel);
  if (input->KeyDownThisFrame(Key::Back)) BackKey::Report();
  bool pointerBegan = std::any_of(input->Touches().begin(), input->Touches().end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Began; });
  focus.BeginFrame(input->KeyPresses(), pointerBegan);
}

void UISystem::BeginFrame() {
  // Tried each frame because the render system may appear after the interface or be replaced.
  EnsureOverlayPass();
  FeedFromInput();  // the input system has read this frame's events already
  events.ProcessQueued();
  Tween::Advance(Time::DeltaTime());
}

// Layout runs here and not just in the overlay pass, so the element list is kept up to date
// without a render system too.
void UISystem::Render() { UpdateLayout(); }

void UISystem::EnsureOverlayPass() {
  RenderSystem* render = RenderSystem::Instance();
  if (!render || render == overlayOwner) return;
  overlayOwner = render;
  overlayPassId = render->AddOverlayPass(100, [this](Batch2D& batch) {
    // Skips a second layout when Render has already made this frame's. layoutFrame starts at -1,
    // so a first draw without a layout makes one.
    if (layoutFrame != Time::FrameCount()) UpdateLayout();
    Draw(batch);
    focus.DrawRing(batch);
  });
}

void UISystem::UpdateLayout() {
  layoutFrame = Time::FrameCount();
  elements.clear();
  Vector2 screen = ScreenSize();
  std::vector<std::pair<std::vector<int>, Canvas*>> roots;
  // A nested canvas gets no pass of its own: its objects are registered as part of the root's
  // subtree, and their elements name the root as their canvas.
  for (Canvas* c : Canvas::Enabled())
    if (!c->IsNested()) roots.emplace_back(HierarchyKey(c->Object()), c);
  std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
    if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
    return a.first < b.first;
  });
  for (auto& [key, canvas] : roots) {
    // Must precede LayOut, which reads the canvas's matrix and root rectangle as it finds them.
    canvas->FitScreen(screen);
    LayOut(NodesOf(canvas));
  }
}

// The registry of each canvas's objects, rebuilt only when the engine's structure
// changed since it was made.
UISystem::CanvasNodes& UISystem::NodesOf(Canvas* canvas) {
  Engine* engine = Engine::InstanceOrNull();
  uint64_t stamp = engine ? engine->StructureStamp() : 0;
  // The engine is compared as well as the stamp, since two engines can have equal stamps. One
  // change drops the nodes of all canvases, and each is registered again when next asked for.
  if (engine != registryEngine || stamp != registryStamp) {
    registry.clear();
    registryEngine = engine;
    registryStamp = stamp;
  }
  for (CanvasNodes& c : registry)
    if (c.canvas == canvas) return c;
  // The returned reference holds only until the registry next grows or is cleared, so callers use
  // it at once.
  CanvasNodes& made = registry.emplace_back();
  made.canvas = canvas;
  Register(made, canvas->Object(), -1);
  return made;
}

void UISystem::Register(CanvasNodes& into, GameObject* o, int parent) {
  // Kept as an index because the recursion below appends to the same vector and may move its
  // storage.
  size_t index = into.nodes.size();
  Node node;
  node.object = o;
  node.parent = parent;
  node.firstGroup = into.groups.size();
  node.firstGraphic = into.graphics.size();
  for (const auto& c : o->Components()) {
    Component* comp = c.get();
    if (!comp->IsActiveAndEnabled()) continue;
    if (auto* r = dynamic_cast<RectTransform*>(comp)) node.rect = r;
    else if (auto* g = dynamic_cast<CanvasGroup*>(comp)) into.groups.push_back(g);
    else if (dynamic_cast<RectMask*>(comp)) node.mask = true;
    else if (auto* graphic = dynamic_cast<Graphic*>(comp)) into.graphics.push_back(graphic);
  }
  // Closed before the children are registered, so the node's own groups and graphics form one
  // unbroken range.
  node.groupEnd = into.groups.size();
  node.graphicEnd = into.graphics.size();
  into.nodes.push_back(node);
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    GameObject* child = o->Child(i);
    if (!child->ActiveSelf() || child->IsDestroyPending()) continue;
    Register(into, child, static_cast<int>(index));
  }
  // Example: A has children B and D, and B has child C. They get indices 0, 1, 3 and 2, and the
  // ends are A 4, B 3, C 3, D 4, so jumping to B's end lands on D.
  into.nodes[index].end = into.nodes.size();
}

// Lays out the canvas's rectangles parent first and lists its graphics with their
// matrices, alpha, raycast blocking and clip.
void UISystem::LayOut(CanvasNodes& c) {
  struct State {
    float alpha;
    bool blocks;
    bool clipped;
    Rect clip;
    Rect ownRect;
  };
  // Reused between canvases without clearing. Stale entries are not read, because a parent's state
  // is written before its children's and a skipped parent takes its whole subtree with it.
  static thread_local std::vector<State> states;
  states.resize(c.nodes.size());
  Matrix4x4 canvasToScreen = c.canvas->ToScreen();
  for (size_t i = 0; i < c.nodes.size();) {
    const Node& n = c.nodes[i];
    if (n.parent >= 0 && n.object->IsDestroyPending()) {  // destroyed this frame: skip its subtree
      i = n.end;
      continue;
    }
    const State* up = n.parent >= 0 ? &states[static_cast<size_t>(n.parent)] : nullptr;
    const Node* parentNode = n.parent >= 0 ? &c.nodes[static_cast<size_t>(n.parent)] : nullptr;
    State s = up ? *up : State{1.0f, true, false, {}, {}};
    for (size_t g = n.firstGroup; g < n.groupEnd; ++g) {
      // Nested groups multiply, so 0.5 inside 0.5 gives 0.25. Blocking is combined with "and": a
      // group cannot turn raycasts back on below one that turned them off.
      s.alpha *= c.groups[g]->alpha;
      s.blocks = s.blocks && c.groups[g]->blocksRaycasts;
    }
    // Needs the parent's rectangle from this same pass, and comes before the matrix and rectangle
    // are read below. An element whose parent has no RectTransform is not laid out here.
    if (n.rect && parentNode && parentNode->rect) n.rect->ApplyLayout(up->ownRect);
    else if (n.rect && !parentNode && c.canvas->renderMode == RenderMode::WorldSpace) n.rect->ApplyRootSize();
    Matrix4x4 toScreen = canvasToScreen * n.object->LocalToWorld();
    if (n.mask && n.rect) {
      // The clip is an upright screen box, so a rotated mask clips to its bounds. It covers the
      // mask's own graphics as well as its descendants.
      Rect bounds = ScreenBounds(toScreen, n.rect->GetRect());
      s.clip = s.clipped ? Intersect(s.clip, bounds) : bounds;
      s.clipped = true;
    }
    // Length of the local x axis on the screen, which rotation does not change: components 3 and 4
    // give 5. A different y scale is not taken into account.
    float pixelScale = std::sqrt(toScreen.m[0][0] * toScreen.m[0][0] + toScreen.m[0][1] * toScreen.m[0][1]);
    for (size_t g = n.firstGraphic; g < n.graphicEnd; ++g) {
      UIElement e;
      e.graphic = c.graphics[g];
      e.object = n.object;
      e.canvas = c.canvas;
      e.toScreen = toScreen;
      e.alpha = s.alpha;
      e.blocksRaycasts = s.blocks;
      e.clipped = s.clipped;
      e.clip = s.clip;
      e.pixelScale = pixelScale;
      elements.push_back(e);
    }
    s.ownRect = n.rect ? n.rect->GetRect() : Rect();
    states[i] = s;
    ++i;
  }
}

void UISystem::Draw(Batch2D& batch) {
  // Geometry first, so glyph atlases are uploaded once before anything is drawn.
  // Elements of world-space canvases that a zoom has carried off the screen are
  // neither built nor drawn: a zoomed-in picture would otherwise rasterise every one of
  // its labels at its huge size and overflow the glyph atlas. The margin of one
  // rectangle size on each side keeps text that overflows its rectangle.
  Vector2 screen = ScreenSize();
  Rect screenRect(0, 0, screen.x, screen.y);
  std::vector<const UIMesh*> meshes(elements.size(), nullptr);
  std::vector<char> onScreen(elements.size(), 1);
  for (size_t i = 0; i < elements.size(); ++i) {
    const UIElement& e = elements[i];
    if (e.canvas->renderMode != RenderMode::WorldSpace || screen.x <= 0 || screen.y <= 0) continue;
    RectTransform* rt = e.graphic->GetRectTransform();
    if (!rt) continue;
    Rect r = rt->GetRect();
    // Example: x 10 and width 100 become -90 and 300, spanning -90 to 210.
    Rect grown(r.x - r.width, r.y - r.height, r.width * 3, r.height * 3);
    Rect bounds = ScreenBounds(e.toScreen, grown);
    onScreen[i] = bounds.XMax() >= screenRect.XMin() && bounds.XMin() <= screenRect.XMax() &&
                  bounds.YMax() >= screenRect.YMin() && bounds.YMin() <= screenRect.YMax();
  }
  // The fonts of the texts to draw, each once (a handful per frame).
  std::vector<Font*> fonts;
  for (size_t i = 0; i < elements.size(); ++i)
    if (auto* text = onScreen[i] ? dynamic_cast<Text*>(elements[i].graphic) : nullptr)
      if (Font* f = text->GetFont(); f && std::find(fonts.begin(), fonts.end(), f) == fonts.end())
        fonts.push_back(f);
  // A change in one font's generation shows in the sum, so a single number is enough to compare
  // before and after building.
  auto atlasGenerations = [&fonts] {
    uint64_t sum = 0;
    for (Font* f : fonts) sum += f->AtlasGeneration();
    return sum;
  };
  auto buildMeshes = [&] {
    for (size_t i = 0; i < elements.size(); ++i)
      if (onScreen[i]) meshes[i] = &elements[i].graphic->GetMesh(elements[i].pixelScale);
  };
  uint64_t generations = atlasGenerations();
  buildMeshes();
  // A glyph atlas that filled up and was cleared leaves the texts built before it with
  // uvs into the old atlas: rebuild those (only they are stale) before drawing.
  if (atlasGenerations() != generations) buildMeshes();
  // Comes after the last build, when the glyphs that the meshes refer to are in the atlas.
  for (Font* f : fonts) f->ApplyAtlasIfChanged();
  static thread_local std::vector<Vertex2D> scratch;
  bool clipOn = false;
  Rect currentClip;
  lastVertexCount = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!meshes[i]) continue;
    const UIElement& e = elements[i];
    const UIMesh& mesh = *meshes[i];
    Color tint = e.graphic->color * e.graphic->stateTint;
    tint.a *= e.alpha;
    // Tested before the clip is touched, so invisible elements cause no clip changes.
    if (mesh.Empty() || tint.a <= 0.0f) continue;
    // The clip is sent only when it differs from the batch's current one. Neighbours under the
    // same mask share a single call.
    if (e.clipped != clipOn || (e.clipped && !(e.clip == currentClip))) {
      if (e.clipped) batch.SetClipRect(e.clip);
      else batch.ClearClipRect();
      clipOn = e.clipped;
      currentClip = e.clip;
    }
    scratch.resize(mesh.vertices.size());
    const Matrix4x4& m = e.toScreen;
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
      const Vertex2D& src = mesh.vertices[v];
      float x = src.position.x, y = src.position.y;
      // Local z is 0, so the matrix's third column drops out. With scale 2 and translation (100,
      // 50), the point (3, 4) lands on (106, 58).
      scratch[v].position = {m.m[0][0] * x + m.m[1][0] * y + m.m[3][0], m.m[0][1] * x + m.m[1][1] * y + m.m[3][1]};
      scratch[v].uv = src.uv;
      scratch[v].color = src.color * tint;
    }
    lastVertexCount += scratch.size();
    batch.DrawTriangles(scratch, mesh.indices, e.graphic->MainTexture());
  }
  // The focus ring goes into the same batch right after this and would otherwise be cut by the
  // last element's clip.
  if (clipOn) batch.ClearClipRect();
}

}  // namespace engine::ui
