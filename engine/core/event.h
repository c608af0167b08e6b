// Multicast events: listeners run synchronously in the order added. A listener may
// remove itself or any other during a raise; removed listeners are not called again,
// listeners added during a raise run from the next raise on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace core::detail {
struct EventCore {
  virtual ~EventCore() = default;
  virtual void Remove(uint64_t id) = 0;
};
}  // namespace core::detail

// Removes its listener when destroyed or reset: hold one per subscription in the
// listening component so that disabling it (or destroying it) unsubscribes.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<core::detail::EventCore> core, uint64_t id) : event(std::move(core)), listenerId(id) {}
  Subscription(Subscription&& o) noexcept : event(std::move(o.event)), listenerId(std::exchange(o.listenerId, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      event = std::move(o.event);
      listenerId = std::exchange(o.listenerId, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto core = event.lock(); core && listenerId) core->Remove(listenerId);
    event.reset();
    listenerId = 0;
  }
  bool Active() const { return listenerId != 0 && !event.expired(); }

 private:
  std::weak_ptr<core::detail::EventCore> event;
  uint64_t listenerId = 0;
};

template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() : core(std::make_shared<Core>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a listener; the returned subscription removes it when dropped.
  [[nodiscard]] Subscription Add(Listener listener) { return Subscription(core, core->Add(std::move(listener))); }
  // Adds a listener for the event's whole life (static hubs, tests).
  uint64_t AddPermanent(Listener listener) { return core->Add(std::move(listener)); }
  void Remove(uint64_t id) { core->Remove(id); }
  void Clear() { core->Clear(); }
  bool HasListeners() const { return core->Count() > 0; }
  size_t ListenerCount() const { return core->Count(); }

  void Raise(Args... args) const {
    std::shared_ptr<Core> keep = core;  // a listener may destroy the event's owner
    keep->Raise(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Entry {
    uint64_t id;
    Listener fn;
    bool removed = false;
  };
  struct Core : core::detail::EventCore {
    std::vector<Entry> entries;
    uint64_t nextId = 1;
    int raising = 0;
    bool dirty = false;

    uint64_t Add(Listener fn) {
      entries.push_back({nextId, std::move(fn)});
      return nextId++;
    }
    void Remove(uint64_t id) override {
      for (auto& e : entries)
        if (e.id == id && !e.removed) {
          e.removed = true;
          dirty = true;
        }
      Compact();
    }
    void Clear() {
      for (auto& e : entries) e.removed = true;
      dirty = true;
      Compact();
    }
    size_t Count() const {
      size_t n = 0;
      for (const auto& e : entries) n += !e.removed;
      return n;
    }
    void Compact() {
      if (raising || !dirty) return;
      std::erase_if(entries, [](const Entry& e) { return e.removed; });
      dirty = false;
    }
    void Raise(Args... args) {
      ++raising;
      size_t count = entries.size();  // listeners added now wait for the next raise
      for (size_t i = 0; i < count; ++i) {
        if (entries[i].removed) continue;
        Listener fn = entries[i].fn;  // the vector may grow while the listener runs
        fn(args...);
      }
      --raising;
      Compact();
    }
  };
  std::shared_ptr<Core> core;
};

}  // namespace engine
