/*
 * Tunes how glibc's malloc returns memory to the system and reads the process's resident size;
 * built without glibc, the two heap calls do nothing.
 */
#include "engine/core/heap_memory.h"

#include <cstdio>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void HeapMemory::KeepLargeBlocksApart() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void HeapMemory::ReturnFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

size_t HeapMemory::ResidentBytes() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  unsigned long long pages = 0, resident = 0;
  int read = std::fscanf(file, "%llu %llu", &pages, &resident);
  std::fclose(file);
  if (read != 2) return 0;
  // statm counts pages, not bytes: 1000 resident pages of 4096 bytes give 4,096,000.
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace engine
