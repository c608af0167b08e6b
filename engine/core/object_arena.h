// Memory for the objects and components of one scene. A scene of thousands of shapes
// allocates its objects and components one after another from a few large chunks, so
// walking them touches neighbouring memory, and tearing the scene down gives the chunks
// back at once instead of one heap block per object.
//
// Every block carries a 16-byte header naming its chunk, so a block can be released
// without knowing where it came from (blocks from the plain heap name no chunk). While
// the arena is open, released blocks are kept on per-size free lists and reused; once
// its scene goes (Close), chunks without live blocks are freed, and a chunk still
// holding a survivor (an object moved to another scene) is freed with its last block.
// Main thread only, as objects are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class ObjectArena {
 public:
  ObjectArena() = default;
  ObjectArena(const ObjectArena&) = delete;
  ObjectArena& operator=(const ObjectArena&) = delete;

  // Ends the arena's life with its scene: no further allocations. The arena deletes
  // itself once no chunk is left (at once when nothing survives).
  void Close();
  // Frees every chunk when no block is live (after a whole scene has gone); the arena
  // stays open for the scene's next objects.
  void TrimIfEmpty();

  void* Allocate(size_t size);
  // A block from the plain heap with the same header, for objects of no scene.
  static void* AllocateUnowned(size_t size);
  // From arena, or from the plain heap when there is none.
  static void* AllocateIn(ObjectArena* arena, size_t size) {
    return arena ? arena->Allocate(size) : AllocateUnowned(size);
  }
  // Gives back a block from Allocate or AllocateUnowned; null is ignored.
  static void Release(void* block) noexcept;

  size_t LiveBlocks() const { return liveBlocks; }
  size_t ChunkCount() const { return chunkCount; }

  // Blocks above this many bytes come from the plain heap: chunks stay dense with the
  // small objects and components that scenes have by the thousand.
  static constexpr size_t kLargestBlock = 4096;
  static constexpr size_t kChunkBytes = 64 * 1024;

 private:
  struct Chunk;
  struct Header;
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr size_t kGranule = 16;
  static const size_t kPayload;  // bytes of a chunk after its own record
  static constexpr size_t kSizeClasses = (kLargestBlock + sizeof(uint64_t) * 2) / kGranule + 1;

  ~ObjectArena() = default;
  void ReleaseInChunk(Chunk* chunk, Header* header) noexcept;
  void FreeChunk(Chunk* chunk) noexcept;
  void DeleteIfDone() noexcept;

  Chunk* chunks = nullptr;  // every chunk of the arena, newest first
  Chunk* current = nullptr;  // the chunk new blocks are cut from
  std::array<FreeBlock*, kSizeClasses> freeLists{};
  size_t liveBlocks = 0;
  size_t chunkCount = 0;
  bool closed = false;
};

// Lets a container keep its storage in an object's arena (the children and components
// of a GameObject). Any block goes back through its own header, so every instance can
// free what any other allocated.
template <typename T>
class ArenaAllocator {
 public:
  using value_type = T;
  using is_always_equal = std::true_type;

  ArenaAllocator() = default;
  explicit ArenaAllocator(ObjectArena* arena) : arena(arena) {}
  template <typename U>
  ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.Arena()) {}

  T* allocate(size_t count) {
    return static_cast<T*>(ObjectArena::AllocateIn(arena, count * sizeof(T)));
  }
  void deallocate(T* block, size_t) noexcept { ObjectArena::Release(block); }
  ObjectArena* Arena() const { return arena; }
  template <typename U>
  bool operator==(const ArenaAllocator<U>&) const {
    return true;
  }

 private:
  ObjectArena* arena = nullptr;
};

}  // namespace engine
