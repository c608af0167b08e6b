/*
 * Builds, moves and tears down the object tree. An object is owned by its parent's child list or,
 * for a root, by its scene's root list; DetachFromOwner and AttachTo move that ownership.
 * Activation spreads downwards through RefreshActivation, which works from weak copies because
 * callbacks may change the tree. World matrices are cached: a change marks the subtree dirty, and
 * LocalToWorld recomputes on demand. Destruction runs the callbacks over the whole tree before
 * anything is freed.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name, ObjectArena* arena)
    : name(std::move(name)),
      life(LifeToken::Acquire()),
      children(ChildList::allocator_type(arena)),
      components(ComponentList::allocator_type(arena)) {}

namespace {

// A teardown walks thousands of objects scattered over the heap; asking for the next
// few ahead lets their memory arrive while the current one is handled.
template <typename List>
void PrefetchAhead(const List& list, size_t i) {
  // Looks four entries ahead and fetches two stretches 64 bytes apart; in a list of ten the last
  // fetch happens at index 5.
  if (i + 4 >= list.size()) return;
  const char* ahead = reinterpret_cast<const char*>(list[i + 4].get());
  __builtin_prefetch(ahead);
  __builtin_prefetch(ahead + 64);
}

}  // namespace

GameObject::~GameObject() {
  // Children first, then own components, so that callbacks see a whole parent. When the
  // callbacks have run (a destroyed tree), the walk only frees.
  bool callbacksDone = destroyCallbacksRun;
  if (!callbacksDone) RunDestroyCallbacks();
  for (size_t i = 0; i < children.size(); ++i) {
    PrefetchAhead(children, i);
    children[i].reset();
  }
  children.clear();
  for (size_t i = 0; i < components.size(); ++i) {
    PrefetchAhead(components, i);
    components[i].reset();
  }
  components.clear();
  if (!callbacksDone) life.End();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  Scene* scene = parent ? nullptr : &Engine::Instance().Scenes().ActiveScene();
  // The object and its two lists share the arena of the scene the tree belongs to, found through
  // the parent when there is one.
  ObjectArena* arena = parent ? parent->SceneArena() : &scene->Arena();
  std::unique_ptr<GameObject> owned(new (arena) GameObject(std::move(name), arena));
  GameObject* raw = owned.get();
  raw->AttachTo(parent, scene, std::move(owned));
  return raw;
}

ObjectArena* GameObject::SceneArena() const {
  Scene* own = GetScene();
  return own ? &own->Arena() : nullptr;
}

void GameObject::Destroy(GameObject* object) {
  if (!object || object->destroyPending) return;
  if (Engine* engine = Engine::InstanceOrNull(); engine) engine->QueueDestroy(object);
  else DestroyImmediate(object);
}

void GameObject::Destroy(Component* component) {
  if (!component || component->destroyPending) return;
  if (Engine* engine = Engine::InstanceOrNull()) engine->QueueDestroy(component);
}

void GameObject::DestroyImmediate(GameObject* object) {
  if (!object) return;
  // Callbacks run while the object is still attached, so they can see its parent and scene. Only
  // then is it taken from its owner's list, and dropping the pointer frees the whole subtree.
  object->RunDestroyCallbacks();
  std::unique_ptr<GameObject> owned = object->DetachFromOwner();
  owned.reset();
}

void GameObject::RunDestroyCallbacks() {
  if (destroyCallbacksRun) return;
  // Set first, so a callback that destroys this object again returns at once.
  destroyCallbacksRun = true;
  destroyPending = true;
  // Walked by index with the size read afresh, since a callback may append to the list.
  for (size_t i = 0; i < children.size(); ++i) {
    PrefetchAhead(children, i);
    children[i]->RunDestroyCallbacks();
  }
  for (size_t i = 0; i < components.size(); ++i) {
    PrefetchAhead(components, i);
    components[i]->RunDestroy();
  }
  // Ended last, so refs to this object still resolve inside the callbacks of its children and
  // components.
  life.End();
}

Scene* GameObject::GetScene() const {
  // Only a root stores its scene, so climb to the top; the result is null for a tree that is in no
  // scene.
  const GameObject* root = this;
  while (root->parent) root = root->parent;
  return root->scene;
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  ChildList* list = nullptr;
  if (parent) list = &parent->children;
  else if (scene) list = &scene->roots;
  std::unique_ptr<GameObject> self;
  if (list) {
    auto it = std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == this; });
    if (it != list->end()) {
      // The pointer is moved out before the erase, which would otherwise delete this object.
      self = std::move(*it);
      list->erase(it);
    }
  }
  parent = nullptr;
  scene = nullptr;
  if (Engine* engine = Engine::InstanceOrNull()) engine->MarkStructureChanged();
  return self;
}

// Either a parent or a scene must be given: with neither, self keeps the ownership and frees the
// object when the call is over.
void GameObject::AttachTo(GameObject* newParent, Scene* newScene, std::unique_ptr<GameObject> self) {
  parent = newParent;
  scene = newParent ? nullptr : newScene;
  if (newParent) newParent->children.push_back(std::move(self));
  else if (newScene) newScene->roots.push_back(std::move(self));
  if (Engine* engine = Engine::InstanceOrNull()) engine->MarkStructureChanged();
  MarkTransformDirty();
  RefreshActivation();
}

void GameObject::SetActive(bool value) {
  if (activeSelf == value) return;
  activeSelf = value;
  RefreshActivation();
}

void GameObject::RefreshActivation() {
  // A child needs an active parent; a root needs a scene that has finished loading. An object
  // switched on under an inactive parent therefore stays inactive.
  bool want = activeSelf && !destroyPending && (parent ? parent->activeInHierarchy : scene != nullptr && !scene->loading);
  // Children depend on this object only through this result, so an unchanged value ends the walk.
  if (want == activeInHierarchy) return;
  activeInHierarchy = want;
  // Callbacks may add components or children; walk stable copies and check liveness.
  std::vector<Ref<Component>> own;
  own.reserve(components.size());
  for (auto& c : components) own.push_back(c->GetRef());
  std::vector<Ref<GameObject>> kids;
  kids.reserve(children.size());
  for (auto& c : children) kids.push_back(c->GetRef());
  auto visitComponents = [&] {
    for (auto& ref : own)
      if (Component* c = ref.Get(); c && c->object == this) c->RefreshState();
  };
  auto visitChildren = [&] {
    for (auto& ref : kids)
      if (GameObject* child = ref.Get(); child && child->parent == this) child->RefreshActivation();
  };
  // Parents wake before children; children are disabled before their parent.
  if (want) {
    visitComponents();
    visitChildren();
  } else {
    visitChildren();
    visitComponents();
  }
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  // A null parent is a no-op only for a root already in a scene; an object without one goes on to
  // be attached to the active scene.
  if (newParent == parent && (newParent || scene)) return;
  // The walk starts at the new parent itself, so parenting an object to itself is refused too.
  for (GameObject* p = newParent; p; p = p->parent) {
    if (p == this) {
      Log::Error("[Core] Cannot make '" + name + "' a child of its own descendant '" + newParent->name + "'");
      return;
    }
  }
  // Read before detaching, because all three depend on the old parent chain; the scene lookup
  // below must come first for the same reason.
  Vector3 worldPos = Position();
  Quaternion worldRot = Rotation();
  Vector3 worldScale = LossyScale();
  Scene* targetScene = newParent ? nullptr : GetScene();
  if (!newParent && !targetScene) targetScene = &Engine::Instance().Scenes().ActiveScene();
  std::unique_ptr<GameObject> self = DetachFromOwner();
  if (!self) return;
  parent = newParent;  // so the world-to-local conversion below uses the new parent
  if (worldPositionStays) {
    Matrix4x4 parentInverse = newParent ? newParent->WorldToLocal() : Matrix4x4::Identity();
    // With an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) becomes the
    // local (2, 0, 0).
    localPosition = parentInverse.MultiplyPoint(worldPos);
    Quaternion parentRot = newParent ? newParent->Rotation() : Quaternion::Identity();
    localRotation = parentRot.Inverse() * worldRot;
    Vector3 parentScale = newParent ? newParent->LossyScale() : Vector3::One();
    // A world scale of 6 under a parent scale of 3 gives 2; under a zero parent scale the world
    // value is kept, which avoids dividing by zero.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                  safeDiv(worldScale.z, parentScale.z)};
  }
  // Activation is compared only now, so a move between two active parents runs neither OnDisable
  // nor OnEnable.
  AttachTo(newParent, targetScene, std::move(self));
}

int GameObject::SiblingIndex() const {
  const auto* list = parent ? &parent->children : scene ? &scene->roots : nullptr;
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto* list = parent ? &parent->children : scene ? &scene->roots : nullptr;
  if (!list || list->empty()) return;
  int current = SiblingIndex();
  // The index is the final position, counted after removal: moving A to 2 in [A, B, C, D] gives
  // [B, C, A, D]. Out-of-range values go to the nearest end.
  int target = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (current == target) return;
  std::unique_ptr<GameObject> self = std::move((*list)[current]);
  list->erase(list->begin() + current);
  list->insert(list->begin() + target, std::move(self));
  if (Engine* engine = Engine::InstanceOrNull()) engine->MarkStructureChanged();
  MarkTransformDirty();  // draw order follows sibling order
}

// Descends one name per slash, taking the first direct child that matches, active or not. A
// missing step or an empty path gives null.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty() && node) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& child : node->children)
      if (child->name == part) {
        next = child.get();
        break;
      }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(node == this ? nullptr : node);
}

// An object counts as a child of itself; a null ancestor gives false.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* p = this; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

void GameObject::MarkTransformDirty() {
  worldDirty = true;
  ++transformVersion;
  // Everything below a dirty object is dirty as well, since computing a matrix cleans its
  // ancestors first. The walk can therefore stop at a dirty child and only raise its version.
  for (auto& child : children)
    if (!child->worldDirty) child->MarkTransformDirty();
    else ++child->transformVersion;
}

uint64_t GameObject::TransformVersion() const {
  // Cleans this object and its ancestors, so the next change above walks all the way down and
  // raises the version again; left dirty, an ancestor could stop that walk and hide the change.
  LocalToWorld();
  return transformVersion;
}

void GameObject::SetLocalPosition(Vector3 p) {
  localPosition = p;
  MarkTransformDirty();
}
void GameObject::SetLocalRotation(Quaternion q) {
  localRotation = q;
  MarkTransformDirty();
}
void GameObject::SetLocalScale(Vector3 s) {
  localScale = s;
  MarkTransformDirty();
}

const Matrix4x4& GameObject::LocalToWorld() const {
  if (worldDirty) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    worldMatrix = parent ? parent->LocalToWorld() * local : local;
    worldDirty = false;
  }
  return worldMatrix;
}

Vector3 GameObject::Position() const {
  const Matrix4x4& m = LocalToWorld();
  return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void GameObject::SetPosition(Vector3 p) {
  SetLocalPosition(parent ? parent->WorldToLocal().MultiplyPoint(p) : p);
}

// Composed from the local rotations rather than taken from the matrix, so scale cannot distort it.
Quaternion GameObject::Rotation() const { return parent ? parent->Rotation() * localRotation : localRotation; }

void GameObject::SetRotation(Quaternion q) { SetLocalRotation(parent ? parent->Rotation().Inverse() * q : q); }

// Multiplies the local scales axis by axis and ignores rotation, so it is only approximate under
// rotated parents with uneven scale.
Vector3 GameObject::LossyScale() const {
  Vector3 s = localScale;
  for (const GameObject* p = parent; p; p = p->parent) s = Vector3::Scale(s, p->localScale);
  return s;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->object = this;
  components.push_back(std::move(component));
  // Comes last, so any callback it runs finds the component owned and its object set.
  raw->RefreshState();
}

void GameObject::RemoveDestroyedComponents() {
  std::erase_if(components, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
}

}  // namespace engine
