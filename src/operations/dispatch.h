// ExecuteWord: the one dispatcher from an OpCode to its operation.
#ifndef TEKU_OPERATIONS_DISPATCH_H_
#define TEKU_OPERATIONS_DISPATCH_H_

#include <array>
#include <cstdint>
#include <functional>

#include "operations/arithmetic.h"
#include "values/run_state.h"
#include "text/placement.h"

namespace teku {

// The words of the four arithmetic operations, which most sentences are made
// of, are told apart by a table, so that the sentence loop can run them
// inline.
enum class ArithmeticFamily : uint8_t { kNone, kAdd, kSubtract, kMultiply, kDivide };

constexpr std::array<ArithmeticFamily, 84> BuildFamilies() {
  std::array<ArithmeticFamily, 84> f{};
  for (int op : {1, 2, 3, 4, 5, 75, 80}) f[op] = ArithmeticFamily::kAdd;
  for (int op : {6, 7, 8, 9, 10, 81}) f[op] = ArithmeticFamily::kSubtract;
  for (int op : {11, 12, 13, 72, 82}) f[op] = ArithmeticFamily::kMultiply;
  for (int op : {14, 15, 16, 17, 83}) f[op] = ArithmeticFamily::kDivide;
  return f;
}
TEKU_STARTUP_INLINE_DATA(arithmetic_family) inline constexpr std::array<ArithmeticFamily, 84> kArithmeticFamily = BuildFamilies();

// Calls visit with the operation of an arithmetic family (std::plus and its
// kin on Extended); false, calling nothing, for kNone.
template <typename Visit>
[[gnu::always_inline]] inline bool VisitArithmetic(ArithmeticFamily family, Visit visit) {
  switch (family) {
    case ArithmeticFamily::kAdd: visit(std::plus<Extended>()); return true;
    case ArithmeticFamily::kSubtract: visit(std::minus<Extended>()); return true;
    case ArithmeticFamily::kMultiply: visit(std::multiplies<Extended>()); return true;
    case ArithmeticFamily::kDivide: visit(std::divides<Extended>()); return true;
    case ArithmeticFamily::kNone: break;
  }
  return false;
}

// The OpCode of 表示, the one word whose operation reads the text after it.
inline constexpr int kShowOp = 77;

// Performs the operation of OpCode op (1 ... 83). `line` holds the text after
// the word; only 表示 (kShowOp) looks at it.
void ExecuteWord(RunState& run, LineBuffer& line, int op);

}  // namespace teku

#endif  // TEKU_OPERATIONS_DISPATCH_H_
