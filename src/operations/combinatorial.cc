// Placeholder until the family is written.
#include "operations/combinatorial.h"

namespace teku {
std::optional<Extended> Permutations(RunState&, Extended, Extended) { return std::nullopt; }
std::optional<Extended> RepeatedPermutations(RunState&, Extended, Extended) { return std::nullopt; }
std::optional<Extended> Combinations(RunState&, Extended, Extended) { return std::nullopt; }
std::optional<Extended> Factorial(RunState&, Extended) { return std::nullopt; }
std::optional<Extended> IntegerRemainder(RunState&, Extended, Extended) { return std::nullopt; }
void PermutationsWord(RunState&) {  }
void RepeatedPermutationsWord(RunState&) {  }
void CombinationsWord(RunState&) {  }
void RepeatedCombinationsWord(RunState&) {  }
void FactorialWord(RunState&) {  }
void RemainderWord(RunState&) {  }
}  // namespace teku
