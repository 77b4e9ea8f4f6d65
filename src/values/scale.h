// Multiplication of an Extended value by a power of ten, through a table of
// the Extended values nearest to 10^8, 10^16, ..., 10^4096.
#ifndef TEKU_VALUES_SCALE_H_
#define TEKU_VALUES_SCALE_H_

#include <cstdint>

#include "values/extended.h"

namespace teku {

// kTensBits[j] is the Extended value nearest to 10^(8 * 2^j), j = 0 ... 9.
extern const ExtendedBits kTensBits[10];

// v * 10^n, or v / 10^-n when n < 0, each step rounded to Extended.
// |n| must not exceed 8191 + 4096.
Extended ScaleByPowerOfTen(Extended v, int64_t n);

}  // namespace teku

#endif  // TEKU_VALUES_SCALE_H_
