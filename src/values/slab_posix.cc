#include "values/slab.h"

#include <sys/mman.h>

#include <cstdint>

namespace teku {

// A slab aligned to its size, so that it can be one huge page: twice the
// size is mapped and what lies outside the aligned slab given back.
void* MapSlab() {
  void* p = mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  uintptr_t begin = reinterpret_cast<uintptr_t>(p);
  uintptr_t aligned = (begin + kSlabBytes - 1) & ~(kSlabBytes - 1);
  if (aligned > begin) munmap(p, aligned - begin);
  munmap(reinterpret_cast<void*>(aligned + kSlabBytes), begin + 2 * kSlabBytes - aligned - kSlabBytes);
  void* slab = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(slab, kSlabBytes, MADV_HUGEPAGE);  // a hint: without it, plain pages
#endif
  return slab;
}

void UnmapSlab(void* slab) { munmap(slab, kSlabBytes); }

}  // namespace teku
