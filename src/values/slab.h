// The slabs of the value stack: kSlabBytes of memory at a time, taken from
// the system and given back whole. One file for each kind of system memory,
// chosen by CMake (cmake/config.cmake): pages mapped where there are pages
// to map (slab_posix.cc), the heap where there are none (slab_heap.cc,
// WebAssembly).
#ifndef TEKU_VALUES_SLAB_H_
#define TEKU_VALUES_SLAB_H_

#include <cstddef>

namespace teku {

inline constexpr size_t kSlabBytes = size_t{2} << 20;

// A slab of kSlabBytes, aligned to its size where the system can; nullptr
// when the memory cannot be had. Its bytes are read only after they are
// written.
void* MapSlab();
// Gives back a slab MapSlab made.
void UnmapSlab(void* slab);

}  // namespace teku

#endif  // TEKU_VALUES_SLAB_H_
