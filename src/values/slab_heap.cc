#include "values/slab.h"

#include <cstdlib>

namespace teku {

// WebAssembly has one linear memory and no pages to map: emscripten's mmap
// is malloc followed by clearing the whole range, and it cannot give back
// part of a mapping. A slab there is plain heap memory, which the stack
// never reads before writing.
void* MapSlab() { return std::malloc(kSlabBytes); }

void UnmapSlab(void* slab) { std::free(slab); }

}  // namespace teku
