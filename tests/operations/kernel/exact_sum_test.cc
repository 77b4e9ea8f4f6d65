// teku's own exact sum and mean against MPFR's, bit for bit: stacks whose
// values lie far apart (the largest beside subnormals, signs mixed, sums
// that cancel to nothing or to a subnormal), divided by counts of every
// size, and the special values.
#include "operations/kernel/exact_sum.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <random>
#include <vector>

#include "operations/mpfr_exchange.h"
#include "test_util.h"
#include "values/extended.h"
#include "values/value_stack.h"

namespace teku {
namespace {

// The judge: the sum at kExactSumBits (exact), divided by the count with
// one rounding to 64 bits, then into Extended's range.
Extended ByMpfr(const ValueStack& values, uint64_t divisor) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t sum, v, d, r;
  mpfr_init2(sum, kernel::kExactSumBits);
  mpfr_inits2(kExtendedPrecision, v, d, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_zero(sum, 1);
  for (size_t i = 0; i < values.size(); ++i) {
    SetMpfr(v, values.At(i));
    mpfr_add(sum, sum, v, MPFR_RNDN);
  }
  mpfr_set_uj_2exp(d, divisor, 0, MPFR_RNDN);
  int t = mpfr_div(r, sum, d, MPFR_RNDN);
  mpfr_set_emin(kExtendedEmin);
  mpfr_set_emax(kExtendedEmax);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  const Extended result = GetMpfr(r);
  mpfr_clears(sum, v, d, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return result;
}

void Fill(ValueStack& s, const std::vector<Extended>& values) {
  for (Extended v : values) ASSERT_TRUE(s.Push(v));
}

Extended Mean(const std::vector<Extended>& values, uint64_t divisor) {
  ValueStack s;
  Fill(s, values);
  return KernelExactMean(s, divisor);
}

std::string Same(const ValueStack& s, uint64_t divisor) {
  const Extended got = KernelExactMean(s, divisor), want = ByMpfr(s, divisor);
  if (isnan(got) && isnan(want)) return "";
  if (testing::Hex(got) == testing::Hex(want)) return "";
  return "kernel " + testing::Hex(got) + ", MPFR " + testing::Hex(want) + ", divisor " + std::to_string(divisor);
}

TEST(KernelExactMean, FixedStacksAsMpfr) {
  const Extended max = kMaxFinite, tiny = kMinSubnormal, normal = kMinNormal;
  const std::vector<std::vector<Extended>> stacks = {
      {},
      {0.0},
      {-0.0, -0.0},
      {max, max},
      {max, max, -max, -max},  // exactly 0: +0
      {max, max, -max, -max, tiny},
      {max, -max, -tiny},
      {max, max, max, 1},
      {-max, -max, PowerOfTwo(-16000)},
      {tiny, tiny, tiny},
      {normal, -tiny},
      {max, NextAfter(max, 0.0), 1, 0.5, tiny},
      {max, max, -NextAfter(max, 0.0)},
      {1, 0x1p-64, 0x1p-64},
      {1, 0x1p-64},
      {-1, -0x1p-64, -0x1p-65},
  };
  const uint64_t divisors[] = {1, 2, 3, 5, 7, 10, 1000003, uint64_t{1} << 32, 0xFFFFFFFFFFFFFFFFULL,
                               0x8000000000000001ULL};
  for (const auto& values : stacks) {
    ValueStack s;
    Fill(s, values);
    for (uint64_t d : divisors) EXPECT_EQ(Same(s, d), "") << values.size() << " values";
  }
}

TEST(KernelExactMean, SpecialValues) {
  EXPECT_TRUE(isnan(Mean({1, kQuietNaN}, 2)));
  EXPECT_TRUE(isnan(Mean({kInfinity, -kInfinity}, 2)));
  EXPECT_EQ(Mean({kInfinity, -kMaxFinite}, 2), kInfinity);
  EXPECT_EQ(Mean({-kInfinity, 1}, 1), -kInfinity);
  EXPECT_EQ(Mean({3}, 0), kInfinity);
  EXPECT_EQ(Mean({-3}, 0), -kInfinity);
  EXPECT_TRUE(isnan(Mean({3, -3}, 0)));
  EXPECT_EQ(testing::Hex(Mean({-0.0}, 1)), testing::Hex(0.0));
}

// Random stacks: magnitudes over the whole range, often near the largest
// (where the steps overflow), signs mixed, some sums cancelling in their
// high parts.
TEST(KernelExactMean, RandomStacksAsMpfr) {
  std::mt19937_64 rng(16445);
  for (int n = 0; n < 3000; ++n) {
    std::vector<Extended> values;
    const size_t size = 1 + rng() % (n % 10 == 0 ? 2000 : 12);
    for (size_t i = 0; i < size; ++i) {
      int field;
      switch (rng() % 4) {
        case 0: field = static_cast<int>(rng() % 0x7FFF); break;
        case 1: field = 0x7FFE - static_cast<int>(rng() % 4); break;
        case 2: field = static_cast<int>(rng() % 70); break;
        default: field = 16383 + static_cast<int>(rng() % 128) - 64; break;
      }
      uint64_t m = rng();
      m = field == 0 ? m >> 1 : m | kIntegerBit;
      Extended v = FromBits(static_cast<uint16_t>(field | (rng() % 2 ? 0x8000 : 0)), m);
      values.push_back(v);
      if (rng() % 5 == 0) values.push_back(-v);
    }
    ValueStack s;
    Fill(s, values);
    const uint64_t d = rng() % 3 == 0 ? rng() >> (rng() % 64) : values.size();
    EXPECT_EQ(Same(s, d == 0 ? 1 : d), "") << n;
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace teku
