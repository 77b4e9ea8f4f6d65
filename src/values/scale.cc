#include "values/scale.h"
#include "base/placement.h"

namespace teku {

namespace {

struct Tens {
  Extended t[10];
};

constexpr Tens MakeTens() {
  Tens tens{};
  for (int j = 0; j < 10; ++j) tens.t[j] = FromBits(kTensBits[j].sign_exponent, kTensBits[j].significand);
  return tens;
}
TEKU_STARTUP_DATA constexpr Tens kTens = MakeTens();

}  // namespace

// The order of the steps fixes the last bits of every converted and displayed
// value: one pre-scaling by 10^4096 at most, then one product of the table
// entries for the set bits of |n| / 8, lowest first, starting from the exact
// 10^(|n| mod 8), then a single multiplication or division.
TEKU_STARTUP_CODE Extended ScaleByPowerOfTenSteps(Extended v, int64_t n) {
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
