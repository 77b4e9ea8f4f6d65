// The kernel's power against mpfr_pow, bit for bit: every pair of special
// values, exact results and exact midpoints (which must round to even),
// negative bases with whole exponents, results at the ends of the range,
// bases near 1 with huge exponents, and random pairs over many binades.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <vector>

#include "operations/kernel/kernel.h"
#include "operations/kernel/phase_count.h"
#include "operations/kernel/mpfr_judge.h"
#include "values/extended.h"

namespace teku {
namespace {

using judge::Hex;
using judge::Same;

// Results the last phase could not prove (its bound too coarse for them):
// the power, the root and the base count together.
uint64_t Unproved() { return kernel::phase_counts[static_cast<int>(kernel::Counted::kPow)][kernel::kUnproved].load(); }

void ExpectPow(Extended x, Extended y) {
  const uint64_t unproved = Unproved();
  Extended got = KernelPow(x, y), want = judge::Round(mpfr_pow, x, y);
  EXPECT_TRUE(Same(got, want)) << "pow(" << Hex(x) << ", " << Hex(y) << "): kernel " << Hex(got) << ", MPFR "
                               << Hex(want);
  EXPECT_EQ(Unproved(), unproved) << "pow(" << Hex(x) << ", " << Hex(y) << ")";
}

TEST(KernelPow, EveryPairOfSpecialValues) {
  const Extended values[] = {0.0,   -0.0,  1.0,        -1.0,       2.0,         -2.0,          0.5,
                             -0.5,  3.0,   -3.0,       1.5,        -1.5,        kInfinity,     -kInfinity,
                             kQuietNaN, kMaxFinite, -kMaxFinite, kMinSubnormal, -kMinSubnormal, kMinNormal,
                             0x1p64, -0x1p64, 0x1p63 + 1, NextAfter(1.0, 2.0), NextAfter(1.0, 0.0), 1e10};
  for (Extended x : values)
    for (Extended y : values) ExpectPow(x, y);
}

// Exact results, among them midpoints between two Extended values: (2^32 +
// 1)^2 = 2^64 + 2^33 + 1 and 3^41 have 65 significant bits.
TEST(KernelPow, ExactResultsAndMidpoints) {
  const struct {
    Extended x, y;
  } cases[] = {
      {0x1p32 + 1, 2},  {0x1p32 + 3, 2}, {3, 41},       {3, 40},        {-3, 41},     {5, 27},
      {5, 28},          {9, 0.5},        {9, 1.5},      {81, 0.25},     {81, 1.25},   {PowerOfTwo(-16000), 1.0 / 16},
      {2, -16445},      {2, -16446},     {2, 16383},    {2, 16384},     {4, -8223},   {0.5, 16445},
      {0x1p-8, -0.5},   {8, 1.0 / 3},    {1024, 0.1},   {(0x1p21 + 1) * (0x1p21 + 1) * (0x1p21 + 1), 1.0 / 3},
      {7, 22},          {7, 23},         {11, 18},      {-7, 23},       {6561, 0.125}, {-2, 16383},
  };
  for (const auto& c : cases) ExpectPow(c.x, c.y);
  EXPECT_TRUE(Same(KernelPow(3, 41), judge::Round(mpfr_pow, Extended(3), Extended(41))));
}

TEST(KernelPow, NegativeBases) {
  judge::Draw d(5);
  for (int i = 0; i < 2000; ++i) {
    Extended x = -d.InBinade(static_cast<int>(d.Bits() % 40) - 20);
    Extended y = Extended(static_cast<int64_t>(d.Bits() % 400) - 200);
    ExpectPow(x, y);
    ExpectPow(x, y + 0.5);  // NaN
  }
}

TEST(KernelPow, RangeEndsAndBasesNearOne) {
  judge::Draw d(6);
  for (int i = 0; i < 2000; ++i) {
    // x^y near overflow and near the subnormal range and under it.
    Extended x = d.Uniform(1.001, 1000);
    Extended lnx = judge::Round(mpfr_log, x);
    ExpectPow(x, d.Uniform(11350, 11360) / lnx);
    ExpectPow(x, -d.Uniform(11350, 11405) / lnx);
    // 1 + tiny to huge powers.
    Extended near1 = d.Near(1.0, 30);
    ExpectPow(near1, d.Signed(d.InBinade(static_cast<int>(d.Bits() % 80) - 10)));
  }
}

TEST(KernelPow, EveryBinade) {
  judge::Draw d(7);
  for (int e = -16445; e <= 16383; e += 37) {
    Extended x = d.InBinade(e);
    ExpectPow(x, d.Uniform(-1, 1));
    ExpectPow(x, d.Signed(d.InBinade(static_cast<int>(d.Bits() % 80) - 70)));
    ExpectPow(d.InBinade(static_cast<int>(d.Bits() % 40) - 20), d.Signed(d.InBinade(e % 14)));
  }
}

// The root x^(1/y) (the reciprocal exact) and the logarithm to a base,
// against 2000-bit MPFR values rounded once.
void ExpectRootAndLogBase(Extended x, Extended y) {
  const uint64_t unproved = Unproved();
  Extended got = KernelRoot(x, y), want = judge::Root(x, y);
  EXPECT_TRUE(Same(got, want)) << "root(" << Hex(x) << ", " << Hex(y) << "): kernel " << Hex(got) << ", judge "
                               << Hex(want);
  got = KernelLogBase(x, y);
  want = judge::LogBase(x, y);
  EXPECT_TRUE(Same(got, want)) << "logbase(" << Hex(x) << ", " << Hex(y) << "): kernel " << Hex(got) << ", judge "
                               << Hex(want);
  EXPECT_EQ(Unproved(), unproved) << "root, logbase(" << Hex(x) << ", " << Hex(y) << ")";
}

TEST(KernelRootLogBase, SpecialAndExactValues) {
  const Extended values[] = {0.0,  -0.0,  1.0,   -1.0,     2.0,        0.5,       3.0,       8.0,
                             27.0, 1.5,   -2.0,  kInfinity, -kInfinity, kQuietNaN, kMaxFinite, kMinSubnormal,
                             kMinNormal, 0x1p32 + 1, 1.0 / 3, 0x1p-100, 1024, 6561};
  for (Extended x : values)
    for (Extended y : values) ExpectRootAndLogBase(x, y);
  // Exact: 27^(1/3) = 3, 8^(1/1.5) = 4, (2^32 + 1)^(1/0.5) the midpoint
  // 2^64 + 2^33 + 1, 2^(1/2^-10) = 2^1024, 4^(1/-2) = 1/2.
  EXPECT_TRUE(Same(KernelRoot(27, 3), 3.0));
  EXPECT_TRUE(Same(KernelRoot(8, 1.5), 4.0));
  EXPECT_TRUE(Same(KernelRoot(4, -2), 0.5));
  ExpectRootAndLogBase(0x1p32 + 1, 0.5);
  ExpectRootAndLogBase(2, 0x1p-10);
  EXPECT_TRUE(Same(KernelLogBase(8, 2), 3.0));
  EXPECT_TRUE(Same(KernelLogBase(8, 4), 1.5));
}

// x within a few hundred units of 1 and |y| below 2^-60: ln x / y is far
// from 0 while ln x is tiny, so the quotient's truncation, scaled by
// 2^-ey, must stay below the last place (it once did not: 1 + 2^-63 to
// the index 0x3FB5:8C66CABE08E221DE came out 0x...C662 for ...C789).
TEST(KernelRootLogBase, BasesNearOneAndTinyIndices) {
  EXPECT_TRUE(Same(KernelRoot(1 + PowerOfTwo(-63), FromBits(0x3FB5, 0x8C66CABE08E221DEull)),
                   FromBits(0x4A84, 0xCA1C825C3EFDC789ull)));
  judge::Draw d(9);
  for (int i = 0; i < 1500; ++i) {
    Extended x = d.Near(1.0, 9);
    Extended y = d.Signed(d.InBinade(-60 - static_cast<int>(d.Bits() % 20)));
    ExpectRootAndLogBase(x, y);
    ExpectPow(x, 1 / y);
    ExpectRootAndLogBase(x, d.Near(1.0, 9));
  }
}

TEST(KernelRootLogBase, Random) {
  judge::Draw d(8);
  for (int i = 0; i < 3000; ++i) {
    Extended c = Extended(static_cast<int64_t>(d.Bits() % 1000) + 1);
    ExpectRootAndLogBase(c * c * c, Extended(static_cast<int64_t>(d.Bits() % 20) + 1));
    ExpectRootAndLogBase(d.InBinade(static_cast<int>(d.Bits() % 32000) - 16000),
                         d.InBinade(static_cast<int>(d.Bits() % 32000) - 16000));
    ExpectRootAndLogBase(d.Near(1.0, 20), d.Near(1.0, 20));
    ExpectRootAndLogBase(d.InBinade(static_cast<int>(d.Bits() % 100) - 50),
                         d.Signed(d.InBinade(static_cast<int>(d.Bits() % 100) - 80)));
  }
}

}  // namespace
}  // namespace teku
