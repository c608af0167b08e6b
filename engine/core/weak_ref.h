// Ref<T>: a checked weak reference that reads as null once its target is destroyed
// (it shares the target's LifeToken). Hold these, never raw pointers, across frames,
// tasks, callbacks and network completions.
#pragma once

#include <memory>

#include "engine/core/assert.h"

namespace engine {

// Shared liveness flag of an object or component; cleared when it is destroyed.
struct LifeToken {
  bool alive = true;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target, std::shared_ptr<LifeToken> token) : ptr(target), life(std::move(token)) {}
  template <typename U>
  Ref(const Ref<U>& other) : ptr(other.ptr), life(other.life) {}

  T* Get() const { return life && life->alive ? ptr : nullptr; }
  // Dereferencing a dead or empty reference is a programmer error: test with Get() or
  // the bool conversion first.
  T* operator->() const {
    T* target = Get();
    NUMBRUSH_ASSERT(target != nullptr, "dereferenced a dead or empty weak reference");
    return target;
  }
  T& operator*() const {
    T* target = Get();
    NUMBRUSH_ASSERT(target != nullptr, "dereferenced a dead or empty weak reference");
    return *target;
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  void Reset() {
    ptr = nullptr;
    life.reset();
  }

 private:
  template <typename U>
  friend class Ref;
  T* ptr = nullptr;
  std::shared_ptr<LifeToken> life;
};

}  // namespace engine
