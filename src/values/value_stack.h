// ValueStack: the last-in first-out store of Extended values a run works on.
#ifndef TEKU_VALUES_VALUE_STACK_H_
#define TEKU_VALUES_VALUE_STACK_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "values/extended.h"
#include "values/slab.h"

namespace teku {

// An Extended value as stored on the stack: its ten bytes and no padding.
// Every page of a long stack is one the kernel has to clear first, so the
// six bytes of padding of a 16-byte slot would cost more than they
// save.
using StackSlot = PackedExtended;
inline Extended LoadSlot(const StackSlot* s) { return LoadPacked(s); }
inline void StoreSlot(StackSlot* s, Extended v) { StorePacked(s, v); }

// Values are kept in fixed-size blocks rather than one node per value, so a
// stacked value costs its ten bytes and nothing more, and growing the stack
// beyond its first block never copies what is already on it. The first
// block starts small and doubles until it is a whole block, so that a stack
// of a few values (a conversation that holds one result) costs hundreds of
// bytes, not a block's 40 KB. The block holding the top is cached as three
// pointers, so that a push or a pop inside a block is one compare and one
// memory access.
class ValueStack {
 public:
  ValueStack() = default;
  ~ValueStack() { Release(0); }
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;

  // Puts v on top. Returns false, leaving the stack unchanged, when no memory
  // is left for it.
  bool Push(Extended v) {
    if (top_ == limit_) return PushIntoNextBlock(v);
    StoreSlot(top_++, v);
    return true;
  }
  // Takes the top value off; false on an empty stack (v untouched).
  bool Pop(Extended& v) {
    if (top_ == base_) return PopFromBlockBelow(v);
    v = LoadSlot(--top_);
    return true;
  }
  // Whether the top two values lie in the block of the top, so that a binary
  // operation can read them with Second() and Top() and leave its result
  // with ReplaceTopTwo() or DropTopTwo().
  bool HasTwoInBlock() const { return top_ - base_ >= 2; }
  // Whether the top value lies in the block of the top, and a push would
  // stay in that block.
  bool HasOneInBlockAndRoom() const { return top_ != base_ && top_ != limit_; }
  bool HasRoomInBlock() const { return top_ != limit_; }
  // Puts an unwritten slot on top when the top block has room for it (false,
  // changing nothing, when it has not). It must be written with ReplaceTop
  // before the stack is read.
  bool ReserveInBlock() {
    if (top_ == limit_) return false;
    ++top_;
    return true;
  }
  void ReplaceTop(Extended v) { StoreSlot(top_ - 1, v); }
  Extended Top() const { return LoadSlot(top_ - 1); }
  Extended Second() const { return LoadSlot(top_ - 2); }
  void ReplaceTopTwo(Extended v) {
    StoreSlot(top_ - 2, v);
    --top_;
  }
  void DropTopTwo() { top_ -= 2; }
  void DropTop() { --top_; }
  // Whether the top value is finite, read from its stored exponent field
  // without loading it.
  bool TopIsFinite() const { return PackedIsFinite(top_ - 1); }

  bool IsEmpty() const { return top_ == base_ && block_ == 0; }
  size_t size() const { return block_ * kBlock + static_cast<size_t>(top_ - base_); }
  // The value `depth` places below the top (0 is the top). depth < size().
  Extended At(size_t depth) const {
    size_t i = size() - 1 - depth;
    return LoadSlot(&blocks_[i / kBlock][i % kBlock]);
  }
  void Clear();

  // 4096 values (40 KB) a block. The first blocks come from the heap; a
  // stack that grows beyond them takes its blocks from 2 MB slabs that the
  // kernel may back with huge pages, so that a long file of values does not
  // pay a page fault every 400 values.
  static constexpr size_t kBlock = 4096;
  static constexpr size_t kFirstBlock = 16;  // the first block's first room
  static constexpr size_t kHeapBlocks = 24;
  static constexpr size_t kSlabBytes = teku::kSlabBytes;
  static constexpr size_t kSlabBlocks = kSlabBytes / (kBlock * sizeof(StackSlot));

 private:
  bool PushIntoNextBlock(Extended v);
  bool PopFromBlockBelow(Extended& v);
  void Enter(size_t block, size_t used);
  bool AddBlock();
  bool GrowFirstBlock();
  void Release(size_t keep);  // frees every block from `keep` on
  std::vector<StackSlot*> blocks_;
  std::vector<void*> slabs_;
  // The room of blocks_[0], from kFirstBlock up to kBlock.
  size_t first_room_ = 0;
  // The block holding the top (block_ < blocks_.size() once there is one):
  // its first value, one past its top value, one past its end.
  size_t block_ = 0;
  StackSlot* base_ = nullptr;
  StackSlot* top_ = nullptr;
  StackSlot* limit_ = nullptr;
};

}  // namespace teku

#endif  // TEKU_VALUES_VALUE_STACK_H_
