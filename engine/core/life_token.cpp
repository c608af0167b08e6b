#include "engine/core/weak_ref.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace engine {

namespace detail {
constinit std::atomic<std::atomic<uint32_t>*> lifePages[kLifePages];
}  // namespace detail

namespace {

constexpr uint32_t kPageShift = detail::kLifePageShift;
constexpr uint32_t kPageSlots = 1u << kPageShift;
constexpr uint32_t kPages = detail::kLifePages;  // 64 M slots

struct LifeTable {
  std::vector<uint32_t> freeSlots;  // ended slots, taken again last-in first-out
  uint32_t nextFresh = 1;           // slot 0 is the empty token's
  size_t live = 0;
  std::thread::id owner;            // slots are taken and ended on one thread: the main one

  std::atomic<uint32_t>& At(uint32_t slot) {
    return detail::lifePages[slot >> kPageShift].load(std::memory_order_acquire)[slot & (kPageSlots - 1)];
  }
};

LifeTable& Table() {
  static LifeTable* table = new LifeTable;  // outlives every static holding a reference
  return *table;
}

// Taking and ending slots is unguarded: objects and components belong to the main thread.
void CheckThread([[maybe_unused]] LifeTable& table) {
#ifndef NDEBUG
  if (table.owner == std::thread::id{}) table.owner = std::this_thread::get_id();
  NUMBRUSH_ASSERT(table.owner == std::this_thread::get_id(), "objects and components are made and destroyed on the main thread");
#endif
}

}  // namespace

LifeToken LifeToken::Acquire() {
  LifeTable& table = Table();
  CheckThread(table);
  LifeToken token;
  if (!table.freeSlots.empty()) {
    token.slot = table.freeSlots.back();
    table.freeSlots.pop_back();
  } else {
    if (table.nextFresh >= kPageSlots * kPages) {
      std::fputs("[Core] More than 64 million objects and components alive at once\n", stderr);
      std::abort();
    }
    token.slot = table.nextFresh++;
    auto& page = detail::lifePages[token.slot >> kPageShift];
    if (!page.load(std::memory_order_relaxed)) page.store(new std::atomic<uint32_t>[kPageSlots](), std::memory_order_release);
  }
  token.generation = table.At(token.slot).load(std::memory_order_relaxed);
  ++table.live;
  return token;
}

void LifeToken::End() {
  if (!Alive()) return;
  LifeTable& table = Table();
  CheckThread(table);
  table.At(slot).store(generation + 1, std::memory_order_release);
  table.freeSlots.push_back(slot);
  --table.live;
}

size_t LifeToken::LiveCount() { return Table().live; }

}  // namespace engine
