#include "values/value_stack.h"
#include "base/placement.h"

#ifdef _WIN32
#include <windows.h>
#elif !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <new>

namespace teku {
namespace {

constexpr size_t kSlabBytes = ValueStack::kSlabBytes;

#ifdef __EMSCRIPTEN__
// WebAssembly has one linear memory and no pages to map: emscripten's mmap
// is malloc followed by clearing the whole range, and it cannot give back
// part of a mapping. A slab there is plain heap memory, which the stack
// never reads before writing.
void* MapSlab() { return std::malloc(kSlabBytes); }
void UnmapSlab(void* slab) { std::free(slab); }
#elif defined(_WIN32)
// Windows commits a slab of pages on first touch, as mmap does; huge pages
// there need a privilege few accounts hold, so plain pages.
void* MapSlab() { return VirtualAlloc(nullptr, kSlabBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }
void UnmapSlab(void* slab) { VirtualFree(slab, 0, MEM_RELEASE); }
#else
// A slab aligned to its size, so that it can be one huge page; nullptr when
// the memory cannot be had.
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
#endif

}  // namespace

void ValueStack::Enter(size_t block, size_t used) {
  block_ = block;
  base_ = blocks_[block];
  top_ = base_ + used;
  limit_ = base_ + kBlock;
}

TEKU_STARTUP_CODE bool ValueStack::AddBlock() {
  try {
    blocks_.reserve(blocks_.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t n = blocks_.size();
  StackSlot* block;
  if (n < kHeapBlocks) {
    block = new (std::nothrow) StackSlot[kBlock];
    if (block == nullptr) return false;
  } else {
    size_t slab = (n - kHeapBlocks) / kSlabBlocks;
    if (slab == slabs_.size()) {
      try {
        slabs_.reserve(slabs_.size() + 1);
      } catch (const std::bad_alloc&) {
        return false;
      }
      void* p = MapSlab();
      if (p == nullptr) return false;
      slabs_.push_back(p);
    }
    block = static_cast<StackSlot*>(slabs_[slab]) + (n - kHeapBlocks) % kSlabBlocks * kBlock;
  }
  blocks_.push_back(block);
  return true;
}

TEKU_STARTUP_CODE void ValueStack::Release(size_t keep) {
  for (size_t i = keep; i < blocks_.size() && i < kHeapBlocks; ++i) delete[] blocks_[i];
  if (blocks_.size() > keep) blocks_.resize(keep);
  size_t slabs = keep > kHeapBlocks ? (keep - kHeapBlocks + kSlabBlocks - 1) / kSlabBlocks : 0;
  while (slabs_.size() > slabs) {
    UnmapSlab(slabs_.back());
    slabs_.pop_back();
  }
}

TEKU_STARTUP_CODE bool ValueStack::PushIntoNextBlock(Extended v) {
  size_t next = blocks_.empty() ? 0 : block_ + 1;
  if (next == blocks_.size() && !AddBlock()) return false;
  Enter(next, 0);
  StoreSlot(top_++, v);
  return true;
}

bool ValueStack::PopFromBlockBelow(Extended& v) {
  if (block_ == 0) return false;
  Enter(block_ - 1, kBlock);
  v = LoadSlot(--top_);
  // One spare block is kept above the top one, so that a stack moving to and
  // fro across a block boundary does not churn; the rest is given back.
  if (blocks_.size() > block_ + 2) Release(block_ + 2);
  return true;
}

TEKU_STARTUP_CODE void ValueStack::Clear() {
  // Keep one block so that a cleared stack does not allocate again at once.
  Release(blocks_.empty() ? 0 : 1);
  if (blocks_.empty()) {
    block_ = 0;
    base_ = top_ = limit_ = nullptr;
  } else {
    Enter(0, 0);
  }
}

}  // namespace teku
