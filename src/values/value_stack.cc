#include "values/value_stack.h"

#include <new>

namespace teku {

void ValueStack::Enter(size_t block, size_t used) {
  block_ = block;
  base_ = blocks_[block].get();
  top_ = base_ + used;
  limit_ = base_ + kBlock;
}

bool ValueStack::PushIntoNextBlock(Extended v) {
  size_t next = blocks_.empty() ? 0 : block_ + 1;
  if (next == blocks_.size()) {
    try {
      blocks_.reserve(blocks_.size() + 1);
      blocks_.emplace_back(new Extended[kBlock]);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  Enter(next, 0);
  *top_++ = v;
  return true;
}

bool ValueStack::PopFromBlockBelow(Extended& v) {
  if (block_ == 0) return false;
  Enter(block_ - 1, kBlock);
  v = *--top_;
  // One spare block is kept above the top one, so that a stack moving to and
  // fro across a block boundary does not churn; the rest is given back.
  if (blocks_.size() > block_ + 2) blocks_.resize(block_ + 2);
  return true;
}

void ValueStack::Clear() {
  // Keep one block so that a cleared stack does not allocate again at once.
  if (blocks_.size() > 1) blocks_.resize(1);
  if (blocks_.empty()) {
    block_ = 0;
    base_ = top_ = limit_ = nullptr;
  } else {
    Enter(0, 0);
  }
}

}  // namespace teku
