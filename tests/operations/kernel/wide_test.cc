// The quick form of Ziv's rounding test (RoundsClearly) against the full
// one (RoundsUnambiguously): wherever the quick one answers, the full one
// must answer alike, on magnitudes drawn to lie next to the midpoints, the
// Extended values they decide between and the powers of two.
#include <gtest/gtest.h>

#include <random>

#include "operations/kernel/wide.h"
#include "operations/kernel/mpfr_judge.h"
#include "values/extended.h"

namespace teku {
namespace {

using judge::Hex;
using judge::Same;

template <int N>
struct Tally {
  int clear = 0, full = 0;
};

// a with its leading one at word `lead`, bit `lz`, and the 64 bits after
// the 64 kept ones set to `f`.
template <int N>
kernel::Limbs<N> Shaped(std::mt19937_64& rng, int lead, int lz, uint64_t k, uint64_t f) {
  kernel::Limbs<N> a{};
  for (int i = lead; i < N; ++i) a.w[i] = rng();
  // Place K (top bit set) and F at bit lz of word lead, the rest random.
  kernel::Limbs<N> window{};
  window.w[lead] = k | kIntegerBit;
  if (lead + 1 < N) window.w[lead + 1] = f;
  window = kernel::ShiftRight(window, lz);
  kernel::Limbs<N> low = kernel::ShiftLeft(a, 64 * lead + lz + 128);
  low = kernel::ShiftRight(low, 64 * lead + lz + 128);
  kernel::AddTo(window, low);
  return window;
}

template <int N>
void Check(const kernel::Limbs<N>& a, int64_t exponent, uint64_t err, bool negative, Tally<N>* t) {
  Extended quick, full;
  bool clear = kernel::RoundsClearly(negative, exponent, a, err, &quick);
  bool decided = kernel::RoundsUnambiguously(negative, exponent, a, err, &full);
  t->clear += clear;
  t->full += decided;
  if (clear) {
    ASSERT_TRUE(decided) << "err " << err << " word0 " << a.w[0];
    ASSERT_TRUE(Same(quick, full)) << Hex(quick) << " against " << Hex(full);
  }
}

template <int N>
void Sweep(uint64_t seed) {
  std::mt19937_64 rng(seed);
  Tally<N> t;
  constexpr uint64_t kHalf = uint64_t{1} << 63;
  for (int i = 0; i < 200000; ++i) {
    const int lead = static_cast<int>(rng() % (N - 1));
    const int lz = static_cast<int>(rng() % 64);
    const uint64_t err = rng() % 5 == 0 ? rng() % (uint64_t{1} << 22) : rng() % 40;
    uint64_t k = rng(), f = rng();
    const uint64_t off = rng() % (uint64_t{1} << (rng() % 50));
    switch (rng() % 7) {
      case 0: f = kHalf + off; break;           // just above a midpoint
      case 1: f = kHalf - off; break;           // just below one
      case 2: f = off; break;                   // just above an Extended value
      case 3: f = ~off; break;                  // just below the next one
      case 4: k = ~uint64_t{0}; break;          // rounding up carries into 2^64
      case 5: k = 0, f = off; break;            // just above a power of two, whose
                                                // neighbour below is nearer
      default: break;
    }
    kernel::Limbs<N> a = Shaped<N>(rng, lead, lz, k, f);
    // Exponents around the normal range's ends too.
    int64_t exponent = 64;
    if (rng() % 8 == 0) exponent = static_cast<int64_t>(rng() % 400) - 200 + (rng() & 1 ? 16383 : -16382);
    Check<N>(a, exponent, err, rng() & 1, &t);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // The quick test answers most of these (many lie next to a boundary on
  // purpose), and never more often than the full one.
  EXPECT_GT(t.clear, t.full / 2);
  EXPECT_LE(t.clear, t.full);
}

TEST(KernelWide, QuickRoundingAgreesWithTheFullTest) {
  Sweep<3>(1);
  Sweep<5>(2);
  Sweep<9>(3);
}

TEST(KernelWide, QuickRoundingCases) {
  Extended r;
  kernel::Limbs<3> a{};
  // 1.5 + 2^-70: clearly 1.5 (the exponent 64 reads a as one integer word).
  a.w[0] = 1;
  a.w[1] = kIntegerBit;
  a.w[2] = uint64_t{1} << 58;
  ASSERT_TRUE(kernel::RoundsClearly(false, 64, a, 4, &r));
  EXPECT_TRUE(Same(r, 1.5));
  // All 64 kept bits ones and past the midpoint: 2^64 - 1 + 0.75 rounds
  // to 2^64.
  a.w[0] = ~uint64_t{0};
  a.w[1] = uint64_t{3} << 62;
  a.w[2] = 0;
  ASSERT_TRUE(kernel::RoundsClearly(true, 64, a, 100, &r));
  EXPECT_TRUE(Same(r, -PowerOfTwo(64)));
  // On the midpoint within the error: no answer.
  a.w[1] = kIntegerBit;
  EXPECT_FALSE(kernel::RoundsClearly(false, 64, a, 1, &r));
  // 1 - 2^-64 + (1/2 - 3 2^-64) 2^-64: within 4 ulps of the midpoint
  // above 1 - 2^-64, no answer; within 2, clearly 1 - 2^-64.
  a.w[0] = 0;
  a.w[1] = ~uint64_t{0};
  a.w[2] = kIntegerBit - 3;
  EXPECT_FALSE(kernel::RoundsClearly(false, 64, a, 4, &r));
  ASSERT_TRUE(kernel::RoundsClearly(false, 64, a, 2, &r));
  EXPECT_TRUE(Same(r, FromBits(0x3FFE, ~uint64_t{0})));
  // A leading one in the last word: too few bits for the quick test.
  kernel::Limbs<3> tiny{};
  tiny.w[2] = 12345;
  EXPECT_FALSE(kernel::RoundsClearly(false, 64, tiny, 0, &r));
}

}  // namespace
}  // namespace teku
