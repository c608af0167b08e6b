// How the process heap hands memory back to the system (glibc's malloc). By default
// glibc raises its threshold for separately mapped blocks each time such a block is
// freed, so after the first few pictures every texture-sized block (256 KB and up) comes
// from the shared heap instead, where freed blocks between live ones stay resident: a
// gallery that keeps replacing previews grows without holding more. Fixing the threshold
// keeps those blocks mapped on their own and returned when freed.
#pragma once

#include <cstddef>

namespace engine {

class HeapMemory {
 public:
  // Blocks of at least 128 KB are mapped apart and unmapped when freed, for the whole
  // run; the heap's free top is returned above 1 MB. Call once at start.
  static void KeepLargeBlocksApart();
  // Returns the free pages inside the heap to the system (malloc_trim): for moments
  // after much has been freed (an artwork left). Costs a walk of the heap.
  static void ReturnFreePages();
  // The resident memory of the process in bytes (/proc/self/statm); 0 when unknown.
  static size_t ResidentBytes();
};

}  // namespace engine
