// Execute: the one dispatcher from an OpCode to its operation.
#ifndef TEKU_OPERATIONS_DISPATCH_H_
#define TEKU_OPERATIONS_DISPATCH_H_

#include <array>
#include <cstdint>

#include "operations/arithmetic.h"
#include "values/run_state.h"

namespace teku {

// The words of the four arithmetic operations, which most sentences are made
// of, are told apart by a table and run inline; every other word goes
// through ExecuteWord.
enum class ArithmeticFamily : uint8_t { kNone, kAdd, kSubtract, kMultiply, kDivide };

constexpr std::array<ArithmeticFamily, 84> BuildFamilies() {
  std::array<ArithmeticFamily, 84> f{};
  for (int op : {1, 2, 3, 4, 5, 75, 80}) f[op] = ArithmeticFamily::kAdd;
  for (int op : {6, 7, 8, 9, 10, 81}) f[op] = ArithmeticFamily::kSubtract;
  for (int op : {11, 12, 13, 72, 82}) f[op] = ArithmeticFamily::kMultiply;
  for (int op : {14, 15, 16, 17, 83}) f[op] = ArithmeticFamily::kDivide;
  return f;
}
inline constexpr std::array<ArithmeticFamily, 84> kArithmeticFamily = BuildFamilies();

// Performs the operation of OpCode op (1 ... 83). `line` holds the text after
// the word; only 表示 looks at it.
void ExecuteWord(RunState& run, LineBuffer& line, int op);

[[gnu::always_inline]] inline void Execute(RunState& run, LineBuffer& line, int op) {
  switch (kArithmeticFamily[op]) {
    case ArithmeticFamily::kAdd: Add(run); return;
    case ArithmeticFamily::kSubtract: Subtract(run); return;
    case ArithmeticFamily::kMultiply: Multiply(run); return;
    case ArithmeticFamily::kDivide: Divide(run); return;
    case ArithmeticFamily::kNone: break;
  }
  ExecuteWord(run, line, op);
}

}  // namespace teku

#endif  // TEKU_OPERATIONS_DISPATCH_H_
