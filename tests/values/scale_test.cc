/*
 * Checks ScaleByPowerOfTen and its table kTensBits, whose entry j is 10^(8 * 2^j), from 10^8 to
 * 10^4096. MPFR confirms the entries first; the last test then uses them to rebuild expected
 * results in the same order of roundings.
 */
#include "values/scale.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include "operations/mpfr_exchange.h"
#include "test_util.h"

namespace teku {
namespace {

// Re-derives every table entry: 10^k rounded once to a 64-bit significand.
TEST(ScaleByPowerOfTen, TableEntriesAreNearestToPowersOfTen) {
  mpfr_t t;
  // With 64 bits, the same as the significand, the power is rounded once here and RoundToExtended
  // has nothing left to round.
  mpfr_init2(t, 64);
  for (int j = 0; j < 10; ++j) {
    long k = 8L << j;
    mpfr_ui_pow_ui(t, 10, k, MPFR_RNDN);
    Extended expected = RoundToExtended(t);
    Extended entry = FromBits(kTensBits[j].sign_exponent, kTensBits[j].significand);
    EXPECT_EQ(entry, expected) << "10^" << k;
  }
  mpfr_clear(t);
}

TEST(ScaleByPowerOfTen, SmallPowersAreExact) {
  Extended p = 1;
  // 10^27 is the last exact power: 5^27 fits in 64 bits and 5^28 does not.
  for (int n = 0; n <= 27; ++n) {
    EXPECT_EQ(ScaleByPowerOfTen(1, n), p) << n;
    p *= 10;
  }
  // A negative power divides by the exact 100; multiplying by an inexact 0.01 would round twice.
  EXPECT_EQ(ScaleByPowerOfTen(314, -2), Extended(314) / 100);
  EXPECT_EQ(ScaleByPowerOfTen(5, 0), 5);
}

TEST(ScaleByPowerOfTen, PreScalesOnceBeyond4096) {
  const Extended t4096 = FromBits(kTensBits[9].sign_exponent, kTensBits[9].significand);
  const Extended t512 = FromBits(kTensBits[6].sign_exponent, kTensBits[6].significand);
  // 10^4600 = pre-scaling by T4096, then 10^504 = 10^0 * T8 * T16 * T32 * T64 * T128 * T256
  Extended p = 1;
  for (int j : {0, 1, 2, 3, 4, 5}) p = p * FromBits(kTensBits[j].sign_exponent, kTensBits[j].significand);
  Extended tiny = testing::Decimal("1e-300");
  // The parentheses matter, since each product rounds: the 10^504 factor is built up first and
  // applied in one multiplication.
  EXPECT_EQ(ScaleByPowerOfTen(tiny, 4600), (tiny * t4096) * p);
  // 4608 = 4096 + 512, taken as two divisions in that order.
  EXPECT_EQ(ScaleByPowerOfTen(1, -4608), (1 / t4096) / t512);
}

}  // namespace
}  // namespace teku
