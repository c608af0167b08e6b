// Ref<T>: a checked weak reference that reads as null once its target is destroyed
// (it keeps the target's LifeToken). Hold these, never raw pointers, across frames,
// tasks, callbacks and network completions.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/core/assert.h"

namespace engine {

namespace detail {
// The table's pages of generations (life_token.cpp): pages are never moved or freed, so
// a token is checked from any thread without a lock.
inline constexpr uint32_t kLifePageShift = 12;
inline constexpr uint32_t kLifePages = 1u << 14;
extern std::atomic<std::atomic<uint32_t>*> lifePages[kLifePages];
}  // namespace detail

// The liveness of an object or component: a slot of a process-wide table and the
// slot's generation when the target was made. Ending the token moves the slot to its
// next generation, so every copy reads dead at once; nothing is counted or allocated
// per target, and the slots of a scene's objects sit side by side.
class LifeToken {
 public:
  LifeToken() = default;  // names nothing and is never alive
  // A live token on a free slot (main thread, as objects are made).
  static LifeToken Acquire();
  // Marks the target dead; a token that is not alive (ended, or a stale copy) does nothing.
  void End();
  bool Alive() const {
    return slot != 0 && detail::lifePages[slot >> detail::kLifePageShift]
                                .load(std::memory_order_acquire)[slot & ((1u << detail::kLifePageShift) - 1)]
                                .load(std::memory_order_acquire) == generation;
  }
  bool Empty() const { return slot == 0; }

  // Slots in use, for tests and counters.
  static size_t LiveCount();

 private:
  uint32_t slot = 0;
  uint32_t generation = 0;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target, LifeToken token) : ptr(target), life(token) {}
  template <typename U>
  Ref(const Ref<U>& other) : ptr(other.ptr), life(other.life) {}

  T* Get() const { return ptr && life.Alive() ? ptr : nullptr; }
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
    life = LifeToken{};
  }

 private:
  template <typename U>
  friend class Ref;
  T* ptr = nullptr;
  LifeToken life;
};

}  // namespace engine
