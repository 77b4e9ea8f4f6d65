// ExecuteWord: the one dispatcher from an operation to its function, by the
// operation table, which also gives each operation its name and family.
#ifndef TEKU_OPERATIONS_DISPATCH_H_
#define TEKU_OPERATIONS_DISPATCH_H_

#include <cstdint>
#include <functional>
#include <string_view>

#include "operations/arithmetic.h"
#include "operations/operation.h"
#include "values/run_state.h"

namespace teku {

// The operation families, each the operations of one source file:
// arithmetic.cc (the arithmetic, the constants and the words on the stack
// and its display), exp_log.cc, trig.cc, hyperbolic.cc, combinatorial.cc.
enum class Family : uint8_t { kNone, kArithmetic, kExpLog, kTrigonometric, kHyperbolic, kCombinatorial };

// Calls visit with the function of an arithmetic operation (std::plus and
// its kin on Extended); false, calling nothing, for any other operation.
// The sentence loop runs these inline.
template <typename Visit>
[[gnu::always_inline]] inline bool VisitArithmetic(Operation op, Visit visit) {
  switch (op) {
    case Operation::kAdd: visit(std::plus<Extended>()); return true;
    case Operation::kSubtract: visit(std::minus<Extended>()); return true;
    case Operation::kMultiply: visit(std::multiplies<Extended>()); return true;
    case Operation::kDivide: visit(std::divides<Extended>()); return true;
    default: return false;
  }
}

// Performs the operation. `line` holds the text after the word; only 表示
// (Operation::kShow) looks at it. kNone does nothing.
void ExecuteWord(RunState& run, LineBuffer& line, Operation op);

// The operation's name in Japanese, in UTF-8 (加算 for たす, 足 and 和;
// 平方根 …), as the explanation shows it; "" for kNone.
std::string_view OperationName(Operation op);

Family FamilyOf(Operation op);

}  // namespace teku

#endif  // TEKU_OPERATIONS_DISPATCH_H_
