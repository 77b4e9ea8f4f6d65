// Multiplication of an Extended value by a power of ten, through a table of
// the Extended values nearest to 10^8, 10^16, ..., 10^4096.
#ifndef TEKU_VALUES_SCALE_H_
#define TEKU_VALUES_SCALE_H_

#include <cstdint>

#include "values/extended.h"

namespace teku {

// kTensBits[j] is the Extended value nearest to 10^(8 * 2^j), j = 0 ... 9.
extern const ExtendedBits kTensBits[10];

// The exact powers 10^0 ... 10^7.
inline constexpr Extended kSmallTens[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// ScaleByPowerOfTen for any n.
Extended ScaleByPowerOfTenSteps(Extended v, int64_t n);

// v * 10^n, or v / 10^-n when n < 0, each step rounded to Extended.
// |n| must not exceed 8191 + 4096. Below 8 that is one multiplication or
// division by an exact power, as most numbers in a text need.
inline Extended ScaleByPowerOfTen(Extended v, int64_t n) {
  if (n >= 0 && n < 8) return n == 0 ? v : v * kSmallTens[n];
  if (n < 0 && n > -8) return v / kSmallTens[-n];
  return ScaleByPowerOfTenSteps(v, n);
}

}  // namespace teku

#endif  // TEKU_VALUES_SCALE_H_
