#include "operations/combinatorial.h"

#include <cstdint>

#include "operations/arithmetic.h"
#include "operations/elementary.h"
#include "operations/steps.h"
#include "values/stack_words.h"

namespace teku {
namespace {

// n := trunc(x) and r := trunc(y), then the guard shared by the counting words:
// both positive and n ≥ r. Makes the out-of-range report when it fails.
bool CountOperands(RunState& run, Extended x, Extended y, int32_t& n, int32_t& r) {
  if (!TruncToInt32(x, n) || !TruncToInt32(y, r) || n <= 0 || r <= 0 || n < r) {
    ReportOutOfRange(run);
    return false;
  }
  return true;
}

std::optional<Extended> OutOfRange(RunState& run) {
  ReportOutOfRange(run);
  return std::nullopt;
}

std::optional<Extended> Limit(RunState& run) {
  ReportLimit(run);
  return std::nullopt;
}

// One step of a counting word; false when the run has no step left.
bool TakeStep(RunState& run) {
  if (run.steps_left == 0) return false;
  --run.steps_left;
  return true;
}

}  // namespace

// p := i × p for i = n − r + 1 … n; the running value only grows, so once it
// is infinite the result is beyond the range and the loop ends there (within
// about 1750 factors, so a step is counted at each one).
std::optional<Extended> Permutations(RunState& run, Extended x, Extended y) {
  int32_t n, r;
  if (!CountOperands(run, x, y, n, r)) return std::nullopt;
  if (Interrupted(run)) return Limit(run);
  Extended p = 1;
  for (int32_t i = n - r + 1;; ++i) {
    if (!TakeStep(run)) return Limit(run);
    p = i * p;
    if (!isfinite(p)) return OutOfRange(run);
    if (i == n) break;  // i never steps past n, which may be INT32_MAX
  }
  return p;
}

// n^r as exp(r × ln n), each step correctly rounded; where that overflows,
// the true power when it fits. One power: one step.
std::optional<Extended> RepeatedPermutations(RunState& run, Extended x, Extended y) {
  int32_t n, r;
  if (!CountOperands(run, x, y, n, r)) return std::nullopt;
  if (Interrupted(run) || !TakeStep(run)) return Limit(run);
  Steps s;
  Extended v = s.Ln(n);
  v = s.Mul(r, v);
  v = s.Exp(v);
  if (s.ok && isfinite(v)) return v;
  Extended e = ExactValue(Exact::kPow, n, r);
  if (isfinite(e)) return e;
  return OutOfRange(run);
}

// c := (c × a) ÷ b for a = n, n − 1, … and b = r, r − 1, … 1: the running
// value is not always whole, which decides the last bits (8 over 3 comes out
// one unit in the last place above 56). With r up to 2^31 − 1 the loop can
// run about 2 × 10^9 times, so it is nothing but the dependent multiply and
// divide; an overflow inside it stays infinite to the end (every factor and
// divisor is at least 1) and is handled after it: the true C(n, r) when that
// fits, otherwise the report.
//
// The step limit and the interrupt are looked at between runs of up to 2^16
// steps, so that their cost is a few instructions in 2^16 steps. A run is
// cut to the steps that are left; the limit report comes only when the loop
// would go on past them, so a result that comes within the limit is the one
// without a limit.
std::optional<Extended> Combinations(RunState& run, Extended x, Extended y) {
  int32_t n, r;
  if (!CountOperands(run, x, y, n, r)) return std::nullopt;
  Extended c = 1;
  // Runs with nothing but the chain in them; between runs, an infinite
  // value (which stays infinite) ends the loop early.
  int32_t a = n, b = r;
  while (b > 0 && isfinite(c)) {
    uint64_t steps = b > 65536 ? 65536 : static_cast<uint64_t>(b);
    if (steps > run.steps_left) steps = run.steps_left;
    if (steps == 0 || Interrupted(run)) return Limit(run);
    run.steps_left -= steps;
    for (int32_t stop = b - static_cast<int32_t>(steps); b > stop; --a, --b) c = (c * a) / b;
  }
  if (isfinite(c)) return c;
  Extended e = ExactValue(Exact::kBinomial, n, r);
  if (isfinite(e)) return e;
  return OutOfRange(run);
}

// 1754! is the largest factorial in the range; the loop stops at the first
// product beyond it. A step is counted at each factor.
std::optional<Extended> Factorial(RunState& run, Extended y) {
  int32_t n;
  if (!TruncToInt32(y, n) || n <= 0) return OutOfRange(run);
  if (Interrupted(run)) return Limit(run);
  Extended f = 1;
  for (int32_t i = 2; i <= n; ++i) {
    if (!TakeStep(run)) return Limit(run);
    f = i * f;
    if (!isfinite(f)) return OutOfRange(run);
  }
  return f;
}

std::optional<Extended> IntegerRemainder(RunState& run, Extended x, Extended y) {
  int32_t n, m;
  if (!TruncToInt32(x, n) || !TruncToInt32(y, m) || n <= 0 || m <= 0) return OutOfRange(run);
  return static_cast<Extended>(n % m);
}

namespace {

using TwoOperandCount = std::optional<Extended> (*)(RunState&, Extended, Extended);

void PushCount(RunState& run, TwoOperandCount count) {
  Extended x, y;
  if (!PopTwo(run, x, y)) return;
  if (std::optional<Extended> v = count(run, x, y)) Push(run, *v);
}

}  // namespace

void PermutationsWord(RunState& run) { PushCount(run, Permutations); }
void RepeatedPermutationsWord(RunState& run) { PushCount(run, RepeatedPermutations); }
void CombinationsWord(RunState& run) { PushCount(run, Combinations); }

// (x + y) − 1 is formed from the operands as they are, before truncation, so
// fractional parts can add up to a whole: 2.5 and 2.5 choose from 4.
void RepeatedCombinationsWord(RunState& run) {
  Extended x, y;
  if (!PopTwo(run, x, y)) return;
  Extended kinds = x + y;
  kinds = kinds - 1;
  if (std::optional<Extended> v = Combinations(run, kinds, y)) Push(run, *v);
}

void FactorialWord(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (std::optional<Extended> v = Factorial(run, y)) Push(run, *v);
}

void RemainderWord(RunState& run) { PushCount(run, IntegerRemainder); }

}  // namespace teku
