// The kernel's C(n, r) against the exact binomial (GMP) rounded once by
// MPFR: the whole numbers that are midpoints between two Extended values
// (which the exact path must round to even), the results on both sides of
// the overflow threshold for n up to 2^31, and random pairs.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>

#include "operations/kernel/kernel.h"
#include "operations/kernel/mpfr_judge.h"
#include "values/extended.h"

namespace teku {
namespace {

using judge::Hex;
using judge::Same;

Extended ExactBinomial(unsigned long n, unsigned long r) {
  mpz_t z;
  mpz_init(z);
  mpz_bin_uiui(z, n, r);
  mpfr_t v;
  mpfr_init2(v, static_cast<mpfr_prec_t>(mpz_sizeinbase(z, 2) + 64));
  mpfr_set_z(v, z, MPFR_RNDN);  // exact
  Extended e = RoundToExtended(v);
  mpfr_clear(v);
  mpz_clear(z);
  return e;
}

void ExpectBinomial(unsigned long n, unsigned long r) {
  Extended got = KernelBinomial(Extended(n), Extended(r)), want = ExactBinomial(n, r);
  EXPECT_TRUE(Same(got, want)) << "C(" << n << ", " << r << "): kernel " << Hex(got) << ", exact " << Hex(want);
}

// C(96, 20) and C(81, 57) are midpoints (67 and 66 bits, the bits after the
// 64th a one and then zeros); exp of a log-gamma sum, even at 256 bits,
// rounds them by the sign of its own error.
TEST(KernelBinomial, MidpointsAndSmallValues) {
  ExpectBinomial(96, 20);
  ExpectBinomial(81, 57);
  ExpectBinomial(69, 32);
  ExpectBinomial(90, 20);
  for (unsigned long n = 1; n <= 130; ++n)
    for (unsigned long r = 1; r <= n; ++r) ExpectBinomial(n, r);
}

// Around the largest finite value, for n from 16500 to 2^31 - 1: the r
// where the count crosses it, found from the double log-gamma.
TEST(KernelBinomial, AroundOverflow) {
  for (unsigned long n : {2147483647ul, 2147483000ul, 1000000000ul, 100000000ul, 10000000ul, 1000000ul, 100000ul,
                          30000ul, 16500ul}) {
    unsigned long lo = 1, hi = n / 2;
    while (lo < hi) {
      unsigned long mid = (lo + hi) / 2;
      double l = std::lgamma(n + 1.0) - std::lgamma(mid + 1.0) - std::lgamma(n - mid + 1.0);
      if (l < 11356.5)
        lo = mid + 1;
      else
        hi = mid;
    }
    for (unsigned long r = lo - 3; r <= lo + 1; ++r) ExpectBinomial(n, r);
  }
}

TEST(KernelBinomial, RandomPairsAndDomain) {
  judge::Draw d(13);
  for (int i = 0; i < 1500; ++i) {
    unsigned long n = 1 + d.Bits() % 3000, r = 1 + d.Bits() % n;
    ExpectBinomial(n, r);
    n = (1ul << 31) - 1 - d.Bits() % 1000000;
    ExpectBinomial(n, 1 + d.Bits() % 720);
  }
  EXPECT_TRUE(isnan(KernelBinomial(3, 4)));
  EXPECT_TRUE(isnan(KernelBinomial(3, 0)));
  EXPECT_TRUE(isnan(KernelBinomial(3.5, 1)));
}

}  // namespace
}  // namespace teku
