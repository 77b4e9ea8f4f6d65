// ValueStack: the last-in first-out store of Extended values a run works on.
#ifndef TEKU_VALUES_VALUE_STACK_H_
#define TEKU_VALUES_VALUE_STACK_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "values/extended.h"

namespace teku {

// Values are kept in fixed-size blocks rather than one node per value, so a
// stacked value costs its 16 bytes and nothing more, and growing the stack
// never copies what is already on it.
class ValueStack {
 public:
  ValueStack() = default;
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;

  // Puts v on top. Returns false, leaving the stack unchanged, when no memory
  // is left for it.
  bool Push(Extended v) {
    if (size_ == capacity_) return Grow(v);
    top_block_ptr()[size_ % kBlock] = v;
    ++size_;
    return true;
  }
  // Takes the top value off; false on an empty stack (v untouched).
  bool Pop(Extended& v);
  bool IsEmpty() const { return size_ == 0; }
  size_t size() const { return size_; }
  // The value `depth` places below the top (0 is the top). depth < size().
  Extended At(size_t depth) const {
    size_t i = size_ - 1 - depth;
    return blocks_[i / kBlock][i % kBlock];
  }
  void Clear();

 private:
  static constexpr size_t kBlock = 4096;
  Extended* top_block_ptr() const { return blocks_[size_ / kBlock].get(); }
  // Push onto a full stack: adds a block first.
  bool Grow(Extended v);
  std::vector<std::unique_ptr<Extended[]>> blocks_;
  size_t size_ = 0;
  size_t capacity_ = 0;  // blocks_.size() * kBlock
};

inline bool ValueStack::Pop(Extended& v) {
  if (size_ == 0) return false;
  --size_;
  v = blocks_[size_ / kBlock][size_ % kBlock];
  // Release a block once a whole spare block lies above it, so a stack that
  // shrinks gives its memory back without churning at a block boundary.
  if (capacity_ >= size_ + 2 * kBlock) {
    blocks_.pop_back();
    capacity_ -= kBlock;
  }
  return true;
}

}  // namespace teku

#endif  // TEKU_VALUES_VALUE_STACK_H_
