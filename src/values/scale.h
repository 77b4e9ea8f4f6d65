// Multiplication of an Extended value by a power of ten, through a table of
// the Extended values nearest to 10^8, 10^16, ..., 10^4096.
#ifndef TEKU_VALUES_SCALE_H_
#define TEKU_VALUES_SCALE_H_

#include <cstdint>

#include "values/extended.h"
#include "base/placement.h"

namespace teku {

// kTensBits[j] is the Extended value nearest to 10^(8 * 2^j), j = 0 ... 9.
inline constexpr ExtendedBits kTensBits[10] = {
    {0x4019, 0xBEBC200000000000},  // 10^8
    {0x4034, 0x8E1BC9BF04000000},  // 10^16
    {0x4069, 0x9DC5ADA82B70B59E},  // 10^32
    {0x40D3, 0xC2781F49FFCFA6D5},  // 10^64
    {0x41A8, 0x93BA47C980E98CE0},  // 10^128
    {0x4351, 0xAA7EEBFB9DF9DE8E},  // 10^256
    {0x46A3, 0xE319A0AEA60E91C7},  // 10^512
    {0x4D48, 0xC976758681750C17},  // 10^1024
    {0x5A92, 0x9E8B3B5DC53D5DE5},  // 10^2048
    {0x7525, 0xC46052028A20979B},  // 10^4096
};

// The exact powers 10^0 ... 10^7.
TEKU_STARTUP_INLINE_DATA(small_tens) inline constexpr Extended kSmallTens[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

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
