// Permutations, combinations, the factorial and the integer remainder, on
// operands truncated to 32-bit integers.
#ifndef TEKU_OPERATIONS_COMBINATORIAL_H_
#define TEKU_OPERATIONS_COMBINATORIAL_H_

#include <optional>

#include "values/extended.h"
#include "values/run_state.h"

namespace teku {

// Each gives its result, or nothing after making the out-of-range report.
std::optional<Extended> Permutations(RunState& run, Extended x, Extended y);
std::optional<Extended> RepeatedPermutations(RunState& run, Extended x, Extended y);
std::optional<Extended> Combinations(RunState& run, Extended x, Extended y);
std::optional<Extended> Factorial(RunState& run, Extended y);
std::optional<Extended> IntegerRemainder(RunState& run, Extended x, Extended y);

void PermutationsWord(RunState& run);          // 順列
void RepeatedPermutationsWord(RunState& run);  // 重複順列
void CombinationsWord(RunState& run);          // 組み合わせ 組合せ
void RepeatedCombinationsWord(RunState& run);  // 重複組み合わせ 重複組合せ
void FactorialWord(RunState& run);             // 階乗
void RemainderWord(RunState& run);             // 余剰 余り あまり

}  // namespace teku

#endif  // TEKU_OPERATIONS_COMBINATORIAL_H_
