// ExecuteWord: the one dispatcher from an OpCode to its operation.
#ifndef TEKU_OPERATIONS_DISPATCH_H_
#define TEKU_OPERATIONS_DISPATCH_H_

#include <array>
#include <cstdint>
#include <functional>

#include "operations/arithmetic.h"
#include "operations/op_code.h"
#include "values/run_state.h"
#include "base/placement.h"

namespace teku {

// The words of the four arithmetic operations, which most sentences are made
// of, are told apart by a table, so that the sentence loop can run them
// inline.
enum class ArithmeticFamily : uint8_t { kNone, kAdd, kSubtract, kMultiply, kDivide };

constexpr ArithmeticFamily FamilyOf(OpCode op) {
  switch (op) {
    case OpCode::kAddTasu: case OpCode::kAddTashi: case OpCode::kAddKuwae: case OpCode::kAddKuwaeKana:
    case OpCode::kAddKasan: case OpCode::kAddAshi: case OpCode::kAddWa:
      return ArithmeticFamily::kAdd;
    case OpCode::kSubtractHiku: case OpCode::kSubtractHiki: case OpCode::kSubtractHii: case OpCode::kSubtractIn:
    case OpCode::kSubtractGenzan: case OpCode::kSubtractSa:
      return ArithmeticFamily::kSubtract;
    case OpCode::kMultiplyKake: case OpCode::kMultiplyKakeKanji: case OpCode::kMultiplyJouzan:
    case OpCode::kMultiplyBai: case OpCode::kMultiplySeki:
      return ArithmeticFamily::kMultiply;
    case OpCode::kDivideWaru: case OpCode::kDivideWatte: case OpCode::kDivideWari: case OpCode::kDivideJozan:
    case OpCode::kDivideShou:
      return ArithmeticFamily::kDivide;
    default:
      return ArithmeticFamily::kNone;
  }
}

// Indexed by OpCode, kNone included; its size follows the OpCodes.
using ArithmeticFamilies = std::array<ArithmeticFamily, kOpCodeCount + 1>;
constexpr ArithmeticFamilies BuildFamilies() {
  ArithmeticFamilies f{};
  for (int op = 0; op <= kOpCodeCount; ++op) f[static_cast<size_t>(op)] = FamilyOf(static_cast<OpCode>(op));
  return f;
}
TEKU_STARTUP_INLINE_DATA(arithmetic_family) inline constexpr ArithmeticFamilies kArithmeticFamily = BuildFamilies();

// The family of a word's operation, by table.
[[gnu::always_inline]] inline ArithmeticFamily FamilyOfWord(OpCode op) { return kArithmeticFamily[Index(op)]; }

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

// Performs the operation of the word with OpCode op. `line` holds the text
// after the word; only 表示 (OpCode::kShow) looks at it.
void ExecuteWord(RunState& run, LineBuffer& line, OpCode op);

}  // namespace teku

#endif  // TEKU_OPERATIONS_DISPATCH_H_
