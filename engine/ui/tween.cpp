/*
 * Keeps scale tweens and delayed calls as entries of one static list, told apart by isScale.
 * Creating one first makes sure the interface system exists, since its frame step drives Advance.
 * Kill and KillAll just mark entries; Advance erases the marked ones and then runs the callbacks
 * of those that finished.
 */
#include "engine/ui/tween.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {
// Starts at 1 because id 0 stands for an empty handle.
uint64_t nextId = 1;
}

std::vector<Tween::Entry>& Tween::Entries() {
  static std::vector<Entry> entries;
  return entries;
}

Tween::Handle Tween::ScaleTo(GameObject* object, Vector3 target, float seconds, Ease ease,
                             std::function<void()> onComplete) {
  if (!object) return {};
  UISystem::Get();  // tweens advance with the interface system
  Entry e{nextId++, object->GetRef(), true, true, object->LocalScale(), target, std::max(0.0f, seconds), 0, ease,
          std::move(onComplete)};
  Entries().push_back(std::move(e));
  return {Entries().back().id};
}

Tween::Handle Tween::DelayedCall(float seconds, std::function<void()> call, GameObject* owner) {
  UISystem::Get();
  Entry e{nextId++, owner ? owner->GetRef() : Ref<GameObject>(), owner != nullptr, false, {}, {},
          std::max(0.0f, seconds), 0, Ease::Linear, std::move(call)};
  Entries().push_back(std::move(e));
  return {Entries().back().id};
}

void Tween::Kill(Handle handle) {
  for (Entry& e : Entries())
    if (e.id == handle.id) e.killed = true;
}

// Delayed calls go on, even those owned by the object, because isScale is false for them.
void Tween::KillAll(GameObject* object) {
  for (Entry& e : Entries())
    if (e.isScale && e.target.Get() == object) e.killed = true;
}

bool Tween::IsActive(Handle handle) {
  return std::any_of(Entries().begin(), Entries().end(), [&](const Entry& e) { return e.id == handle.id && !e.killed; });
}

size_t Tween::ActiveCount() {
  return static_cast<size_t>(std::count_if(Entries().begin(), Entries().end(), [](const Entry& e) { return !e.killed; }));
}

void Tween::Advance(float dt) {
  // Callbacks may start new tweens: they join from the next frame on.
  size_t count = Entries().size();
  // Callbacks wait until the loop is over: one that starts a tween can grow the list and leave the
  // reference e dangling.
  std::vector<std::function<void()>> finished;
  for (size_t i = 0; i < count; ++i) {
    Entry& e = Entries()[i];
    if (e.killed) continue;
    GameObject* target = e.target.Get();
    if (e.hasTarget && !target) {
      e.killed = true;
      continue;
    }
    e.elapsed += dt;
    // A zero duration finishes on its first advance; 0.1 s into a 0.4 s tween, t is 0.25.
    float t = e.duration > 0 ? std::min(1.0f, e.elapsed / e.duration) : 1.0f;
    if (e.isScale) {
      // At the end the curve is bypassed, so the scale lands on the target up to float rounding.
      float k = t >= 1.0f ? 1.0f : Easing::Evaluate(e.ease, t);
      target->SetLocalScale(e.from + (e.to - e.from) * k);
    }
    if (t >= 1.0f) {
      e.killed = true;
      if (e.onComplete) finished.push_back(std::move(e.onComplete));
    }
  }
  std::erase_if(Entries(), [](const Entry& e) { return e.killed; });
  for (auto& call : finished) call();
}

void Tween::Reset() { Entries().clear(); }

}  // namespace engine::ui
