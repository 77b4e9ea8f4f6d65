// The exact sum of the stack's values, for the sum and the average whose
// step-by-step evaluation overflows although the true result is finite.
#ifndef TEKU_OPERATIONS_KERNEL_EXACT_SUM_H_
#define TEKU_OPERATIONS_KERNEL_EXACT_SUM_H_

#include <cstdint>

#include "values/extended.h"
#include "values/value_stack.h"

namespace teku::kernel {

// The sum of n Extended values, however far apart, is exact in this many
// bits: its lowest bit weighs at least 2^-16445 (the smallest subnormal),
// and with n < 2^64 it lies below 2^(16384 + 64); one bit more for the sign
// and some room.
inline constexpr int kExactSumBits = 16445 + 16384 + 64 + 64;

}  // namespace teku::kernel

namespace teku {

// The sum of the stack's values, computed exactly, divided by divisor and
// rounded once to Extended, ties to even (infinite beyond the range,
// subnormal below it). An exact zero sum is +0. A NaN among the values, or
// infinities of both signs, give a NaN; an infinity otherwise gives itself;
// a divisor of 0 gives an infinity of the sum's sign, or a NaN for a zero
// sum.
//
// No heap: the accumulator is an array of kExactSumBits bits on the stack
// (1030 words of 8 bytes, some 8 KiB, reused for the quotient); the rest is
// a few words.
Extended KernelExactMean(const ValueStack& values, uint64_t divisor);

}  // namespace teku

#endif  // TEKU_OPERATIONS_KERNEL_EXACT_SUM_H_
