#include "values/scale.h"

namespace teku {

const ExtendedBits kTensBits[10] = {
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

namespace {

struct Tens {
  Extended t[10];
  Tens() {
    for (int j = 0; j < 10; ++j) t[j] = FromBits(kTensBits[j].sign_exponent, kTensBits[j].significand);
  }
};
const Tens kTens;

}  // namespace

// The order of the steps fixes the last bits of every converted and displayed
// value: one pre-scaling by 10^4096 at most, then one product of the table
// entries for the set bits of |n| / 8, lowest first, starting from the exact
// 10^(|n| mod 8), then a single multiplication or division.
Extended ScaleByPowerOfTenSteps(Extended v, int64_t n) {
  const Extended t4096 = kTens.t[9];
  if (n > 4096) {
    v = v * t4096;
    n -= 4096;
  } else if (n < -4096) {
    v = v / t4096;
    n += 4096;
  }
  if (n == 0) return v;
  uint64_t m = n < 0 ? static_cast<uint64_t>(-n) : static_cast<uint64_t>(n);
  Extended p = kSmallTens[m % 8];
  uint64_t bits = m / 8;
  for (int j = 0; bits != 0 && j < 10; ++j, bits >>= 1)
    if (bits & 1) p = p * kTens.t[j];
  return n > 0 ? v * p : v / p;
}

}  // namespace teku
