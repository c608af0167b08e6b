/*
 * Serves a request from the free list of its size class, from the uncut tail of the current chunk,
 * or from the plain heap. Release steps back from the block to its header to find which of these
 * it belongs to. The live counts decide when chunks may be freed. After Close the arena deletes
 * itself with its last chunk, so no member may be touched after DeleteIfDone.
 */
#include "engine/core/object_arena.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NUMBRUSH_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUMBRUSH_ARENA_ASAN 1
#endif
#endif

#ifdef NUMBRUSH_ARENA_ASAN
#include <sanitizer/asan_interface.h>
// Free and uncut memory is poisoned, so a use after destruction is still reported.
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

struct ObjectArena::Header {
  Chunk* chunk;  // null for a block of the plain heap
  uint32_t sizeClass;  // header and payload, in granules
  uint32_t unused;
};

struct alignas(16) ObjectArena::Chunk {
  ObjectArena* arena;
  Chunk* prev;
  Chunk* next;
  size_t used;  // bytes cut from the payload
  size_t live;  // blocks handed out and not yet released

  unsigned char* Payload() { return reinterpret_cast<unsigned char*>(this + 1); }
};

// With 8-byte pointers the five fields take 40 bytes, padded to 48 by the alignment, which leaves
// 65536 - 48 = 65488.
const size_t ObjectArena::kPayload = kChunkBytes - sizeof(Chunk);

void* ObjectArena::AllocateUnowned(size_t size) {
  static_assert(sizeof(Header) == 16, "blocks stay 16-byte aligned");
  auto* header = static_cast<Header*>(::operator new(sizeof(Header) + size));
  header->chunk = nullptr;
  header->sizeClass = 0;
  return header + 1;
}

void* ObjectArena::Allocate(size_t size) {
  if (closed || size > kLargestBlock) return AllocateUnowned(size);
  // Rounds header and payload up to whole granules: 100 bytes give (16 + 100 + 15) / 16 = 8, a
  // block of 128. The largest size, 4096, gives 257, the last index of freeLists.
  size_t granules = (sizeof(Header) + size + kGranule - 1) / kGranule;
  size_t bytes = granules * kGranule;
  if (FreeBlock*& head = freeLists[granules]) {
    auto* header = reinterpret_cast<Header*>(head) - 1;
    // The link to the next free block lies inside the poisoned payload, so it can be read only
    // after this.
    ARENA_UNPOISON(head, bytes - sizeof(Header));
    head = head->next;
    ++header->chunk->live;
    ++liveBlocks;
    return header + 1;
  }
  // A tail too short for this block is left behind, since current only moves on to new chunks.
  if (!current || current->used + bytes > kPayload) {
    auto* chunk = static_cast<Chunk*>(::operator new(kChunkBytes));
    *chunk = Chunk{this, nullptr, chunks, 0, 0};
    if (chunks) chunks->prev = chunk;
    chunks = chunk;
    current = chunk;
    ++chunkCount;
    ARENA_POISON(chunk->Payload(), kPayload);
  }
  auto* header = reinterpret_cast<Header*>(current->Payload() + current->used);
  ARENA_UNPOISON(header, bytes);
  current->used += bytes;
  ++current->live;
  ++liveBlocks;
  header->chunk = current;
  header->sizeClass = static_cast<uint32_t>(granules);
  return header + 1;
}

void ObjectArena::Release(void* block) noexcept {
  if (!block) return;
  Header* header = static_cast<Header*>(block) - 1;
  if (!header->chunk) {
    ::operator delete(header);
    return;
  }
  header->chunk->arena->ReleaseInChunk(header->chunk, header);
}

void ObjectArena::ReleaseInChunk(Chunk* chunk, Header* header) noexcept {
  --chunk->live;
  --liveBlocks;
  auto* block = reinterpret_cast<FreeBlock*>(header + 1);
  // A closed arena hands out nothing from its chunks, so it keeps no list. While open, the link
  // must be written before the payload is poisoned.
  if (!closed) {
    block->next = freeLists[header->sizeClass];
    freeLists[header->sizeClass] = block;
  }
  ARENA_POISON(block, header->sizeClass * kGranule - sizeof(Header));
  if (closed && chunk->live == 0) {
    FreeChunk(chunk);
    DeleteIfDone();
  }
}

void ObjectArena::FreeChunk(Chunk* chunk) noexcept {
  if (chunk->prev) chunk->prev->next = chunk->next;
  else chunks = chunk->next;
  if (chunk->next) chunk->next->prev = chunk->prev;
  // Otherwise Allocate would go on cutting from freed memory.
  if (current == chunk) current = nullptr;
  --chunkCount;
  ARENA_UNPOISON(chunk->Payload(), kPayload);
  ::operator delete(chunk);
}

void ObjectArena::Close() {
  closed = true;
  // The lists point into chunks that may be freed below.
  freeLists.fill(nullptr);
  current = nullptr;
  for (Chunk* chunk = chunks; chunk;) {
    // Read first, because FreeChunk releases the record that holds the link.
    Chunk* next = chunk->next;
    if (chunk->live == 0) FreeChunk(chunk);
    chunk = next;
  }
  DeleteIfDone();
}

void ObjectArena::TrimIfEmpty() {
  if (liveBlocks != 0) return;
  freeLists.fill(nullptr);
  while (chunks) FreeChunk(chunks);
}

void ObjectArena::DeleteIfDone() noexcept {
  if (closed && !chunks) delete this;
}

}  // namespace engine
