#include "values/value_stack.h"
#include "base/placement.h"
#include "values/slab.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace teku {

void ValueStack::Enter(size_t block, size_t used) {
  block_ = block;
  base_ = blocks_[block];
  top_ = base_ + used;
  limit_ = base_ + (block == 0 ? first_room_ : kBlock);
}

TEKU_STARTUP_CODE bool ValueStack::AddBlock() {
  try {
    blocks_.reserve(blocks_.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t n = blocks_.size();
  StackSlot* block;
  if (n == 0) {
    block = new (std::nothrow) StackSlot[kFirstBlock];
    if (block == nullptr) return false;
    first_room_ = kFirstBlock;
  } else if (n < kHeapBlocks) {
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

// The first block, full below its whole size, moved into one of twice its
// room (at most a block): its values are copied once for each doubling,
// which is at most 4096 values in all.
TEKU_STARTUP_CODE bool ValueStack::GrowFirstBlock() {
  size_t room = first_room_ * 2 < kBlock ? first_room_ * 2 : kBlock;
  StackSlot* grown = new (std::nothrow) StackSlot[room];
  if (grown == nullptr) return false;
  for (size_t i = 0; i < first_room_; ++i) grown[i] = blocks_[0][i];
  delete[] blocks_[0];
  blocks_[0] = grown;
  size_t used = first_room_;
  first_room_ = room;
  Enter(0, used);
  return true;
}

TEKU_STARTUP_CODE bool ValueStack::PushIntoNextBlock(Extended v) {
  if (!blocks_.empty() && block_ == 0 && first_room_ < kBlock) {
    if (!GrowFirstBlock()) return false;
    StoreSlot(top_++, v);
    return true;
  }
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
