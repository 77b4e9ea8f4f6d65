#include "values/slab.h"

#include <windows.h>

namespace teku {

// Windows commits a slab of pages on first touch, as mmap does; huge pages
// there need a privilege few accounts hold, so plain pages.
void* MapSlab() { return VirtualAlloc(nullptr, kSlabBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void UnmapSlab(void* slab) { VirtualFree(slab, 0, MEM_RELEASE); }

}  // namespace teku
