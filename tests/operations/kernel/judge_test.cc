// The judges' own short cuts against their long forms: the 128-bit
// brackets of the root, the logarithm to a base and f(1/y) against the
// 2000-bit values they stand in for, and Draw::Near's runs of steps
// against single NextAfter steps. A bracket that claimed too much would
// make every check that uses it wrong where the kernel is right (or right
// where it is wrong).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <vector>

#include "operations/kernel/mpfr_judge.h"
#include "values/extended.h"

namespace teku {
namespace {

using judge::Hex;
using judge::Same;

const Extended kSpecial[] = {0.0,        -0.0,       1.0,        -1.0,          2.0,           0.5,
                             3.0,        8.0,        27.0,       1.5,           -2.0,          kInfinity,
                             -kInfinity, kQuietNaN,  kMaxFinite, -kMaxFinite,   kMinSubnormal, -kMinSubnormal,
                             kMinNormal, 0x1p32 + 1, 1.0 / 3,    0x1p-100,      1024,          6561,
                             NextAfter(1.0, 2.0), NextAfter(1.0, 0.0), -NextAfter(1.0, 0.0), 0x1p-64, PowerOfTwo(16000)};

void ExpectRootAndBase(Extended x, Extended y) {
  EXPECT_TRUE(Same(judge::Root(x, y), judge::RootWide(x, y)))
      << "root(" << Hex(x) << ", " << Hex(y) << "): " << Hex(judge::Root(x, y)) << ", 2000 bits "
      << Hex(judge::RootWide(x, y));
  EXPECT_TRUE(Same(judge::LogBase(x, y), judge::LogBaseWide(x, y)))
      << "logbase(" << Hex(x) << ", " << Hex(y) << "): " << Hex(judge::LogBase(x, y)) << ", 2000 bits "
      << Hex(judge::LogBaseWide(x, y));
}

// Exact values and midpoints among them, where the bracket cannot decide
// and the 2000-bit value must: (2^32 + 1)^(1/0.5) = 2^64 + 2^33 + 1 is a
// midpoint, 27^(1/3), (2^21 + 1)^3^(1/3) and log_2 8 exact.
TEST(JudgeBrackets, RootAndBaseRoundAsTheWideValues) {
  for (Extended x : kSpecial)
    for (Extended y : kSpecial) ExpectRootAndBase(x, y);
  ExpectRootAndBase(0x1p32 + 1, 0.5);
  ExpectRootAndBase(0x1p32 + 3, 0.5);
  ExpectRootAndBase((0x1p21 + 1) * (0x1p21 + 1) * (0x1p21 + 1), 3);  // exactly 2^21 + 1
  ExpectRootAndBase(2, 0x1p-10);
  ExpectRootAndBase(2, -0x1p-14);  // 2^-16384: subnormal
  ExpectRootAndBase(2, 0x1p-20);   // far beyond the range
  ExpectRootAndBase(2, -0x1p-20);  // far below it
  judge::Draw d(31);
  for (int i = 0; i < 3000; ++i) {
    Extended x = d.InBinade(static_cast<int>(d.Bits() % 32828) - 16445);
    Extended y = d.Signed(d.InBinade(static_cast<int>(d.Bits() % 200) - 100));
    ExpectRootAndBase(x, fabs(y));
    ExpectRootAndBase(x, y);
    ExpectRootAndBase(d.Near(1.0, 9), d.Signed(d.InBinade(-60 - static_cast<int>(d.Bits() % 20))));
    ExpectRootAndBase(d.Near(1.0, 9), d.Near(1.0, 9));
  }
}

TEST(JudgeBrackets, OfReciprocalRoundsAsTheWideValue) {
  const judge::Unary fs[] = {mpfr_acosh, mpfr_asinh, mpfr_atanh};
  judge::Draw d(37);
  std::vector<Extended> xs(std::begin(kSpecial), std::end(kSpecial));
  for (int i = 0; i < 3000; ++i) {
    xs.push_back(d.Signed(d.InBinade(static_cast<int>(d.Bits() % 32828) - 16445)));
    xs.push_back(d.Signed(d.Near(1.0, 20)));
    xs.push_back(d.Uniform(-3, 3));
  }
  for (judge::Unary f : fs)
    for (Extended x : xs)
      EXPECT_TRUE(Same(judge::OfReciprocal(f, x), judge::OfReciprocalWide(f, x)))
          << Hex(x) << ": " << Hex(judge::OfReciprocal(f, x)) << ", 2000 bits "
          << Hex(judge::OfReciprocalWide(f, x));
}

// Near takes a run of steps inside a binade at once: the same values as
// one NextAfter at a time, across binades, zero, subnormals and the
// largest value.
TEST(JudgeDraw, NearStepsAsNextAfter) {
  const Extended from[] = {1.0, -1.0, 0.0, -0.0, 0x1p8, 0x1p-8, kMinNormal, -kMinNormal, kMinSubnormal,
                           FromBits(0, kIntegerBit - 5), kMaxFinite, -kMaxFinite, NextAfter(2.0, 0.0), 3.0};
  for (Extended v : from)
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      judge::Draw a(seed), b(seed);
      const int spread = static_cast<int>(seed % 14);
      const Extended got = a.Near(v, spread);
      int64_t steps = static_cast<int64_t>(b.Bits() % (uint64_t{2} << spread)) - (int64_t{1} << spread);
      Extended want = v;
      for (int64_t i = 0; i < (steps < 0 ? -steps : steps) && i < 4096; ++i)
        want = NextAfter(want, steps < 0 ? -kInfinity : kInfinity);
      EXPECT_TRUE(Same(got, want)) << Hex(v) << " moved " << steps << ": " << Hex(got) << ", " << Hex(want);
    }
}

}  // namespace
}  // namespace teku
