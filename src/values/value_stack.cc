#include "values/value_stack.h"

#include <new>

namespace teku {

bool ValueStack::Grow(Extended v) {
  try {
    blocks_.reserve(blocks_.size() + 1);
    blocks_.emplace_back(new Extended[kBlock]);
  } catch (const std::bad_alloc&) {
    return false;
  }
  capacity_ += kBlock;
  return Push(v);
}

void ValueStack::Clear() {
  size_ = 0;
  // Keep one block so that a cleared stack does not allocate again at once.
  if (blocks_.size() > 1) blocks_.resize(1);
  capacity_ = blocks_.size() * kBlock;
}

}  // namespace teku
