#include "values/value_stack.h"

#include <new>

namespace teku {

bool ValueStack::Push(Extended v) {
  if (size_ == blocks_.size() * kBlock) {
    try {
      blocks_.reserve(blocks_.size() + 1);
      blocks_.emplace_back(new Extended[kBlock]);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  blocks_[size_ / kBlock][size_ % kBlock] = v;
  ++size_;
  return true;
}

void ValueStack::Clear() {
  size_ = 0;
  // Keep one block so that a cleared stack does not allocate again at once.
  if (blocks_.size() > 1) blocks_.resize(1);
}

}  // namespace teku
