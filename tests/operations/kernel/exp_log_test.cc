// The kernel's exp, ln and log10 against MPFR, bit for bit: special values,
// the boundaries of the ranges the kernel answers directly, arguments whose
// results lie so near a rounding boundary that the fast phase cannot
// decide them, and random arguments in every binade of the domain.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <vector>

#include "operations/kernel/exp_log.h"
#include "operations/kernel/kernel.h"
#include "operations/kernel/phase_count.h"
#include "operations/kernel/wide.h"
#include "operations/kernel/mpfr_judge.h"
#include "values/extended.h"

namespace teku {
namespace {

using judge::Hex;
using judge::Same;

struct Unary {
  const char* name;
  Extended (*kernel)(Extended);
  judge::Unary mpfr;
};

const Unary kExpLog[] = {
    {"exp", KernelExp, mpfr_exp},
    {"ln", KernelLn, mpfr_log},
    {"log10", KernelLog10, mpfr_log10},
};

// Results the last phase could not prove (its bound too coarse for them),
// over the three functions.
uint64_t Unproved() {
  uint64_t n = 0;
  for (kernel::Counted c : {kernel::Counted::kExp, kernel::Counted::kLn, kernel::Counted::kLog10})
    n += kernel::phase_counts[static_cast<int>(c)][kernel::kUnproved].load();
  return n;
}

void ExpectAgrees(const Unary& f, Extended x) {
  const uint64_t unproved = Unproved();
  Extended got = f.kernel(x), want = judge::Round(f.mpfr, x);
  EXPECT_TRUE(Same(got, want)) << f.name << "(" << Hex(x) << "): kernel " << Hex(got) << ", MPFR " << Hex(want);
  EXPECT_EQ(Unproved(), unproved) << f.name << "(" << Hex(x) << ")";
}

std::vector<Extended> Specials() {
  std::vector<Extended> v = {0.0,         -0.0,         1.0,           -1.0,          kInfinity,      -kInfinity,
                             kQuietNaN,   kMaxFinite,   -kMaxFinite,   kMinNormal,    -kMinNormal,    kMinSubnormal,
                             -kMinSubnormal, 0x1p-70,   -0x1p-70,      0x1p-64,       -0x1p-65,       11356.0,
                             11357.0,     -11355.0,     -11399.0,      -11400.0,      -11355.5,       10.0,
                             100.0,       1e27,         1e26,          0.1,           2.0,            0.5};
  std::vector<Extended> out;
  for (Extended s : v) {
    out.push_back(s);
    if (isfinite(s)) {
      out.push_back(NextAfter(s, kInfinity));
      out.push_back(NextAfter(s, -kInfinity));
    }
  }
  return out;
}

TEST(KernelExpLog, SpecialValuesAndRangeEnds) {
  for (const Unary& f : kExpLog)
    for (Extended x : Specials()) ExpectAgrees(f, x);
}

TEST(KernelExpLog, ExactResults) {
  EXPECT_TRUE(Same(KernelExp(0.0), 1.0));
  EXPECT_TRUE(Same(KernelExp(-0.0), 1.0));
  EXPECT_TRUE(Same(KernelLn(1.0), 0.0));
  EXPECT_TRUE(Same(KernelLog10(1.0), 0.0));
  Extended p = 1;
  for (int k = 0; k <= 30; ++k, p = p * 10) {
    ExpectAgrees(kExpLog[2], p);
    if (k <= 27) {  // 10^k is an Extended up to 5^27 < 2^64
      EXPECT_TRUE(Same(KernelLog10(p), Extended(k))) << k;
    }
  }
}

// Arguments whose exact results lie within about 2^-120 (relative) of a
// rounding boundary: beyond what the fast phase can decide. Found by
// bench/verify_kernel.cc, which lists the arguments that reach each phase.
TEST(KernelExpLog, HardCases) {
  struct Case {
    int f;
    uint16_t se;
    uint64_t m;
  };
  const Case cases[] = {
#include "operations/kernel/exp_log_hard_cases.inc"
  };
  for (const Case& c : cases) ExpectAgrees(kExpLog[c.f], FromBits(c.se, c.m));
}

// Near the points where the reductions change: multiples of ln 2 / 4096
// for exp, the ends of the tables' intervals and 1 for ln.
TEST(KernelExpLog, NearReductionBoundaries) {
  judge::Draw d(7);
  for (int i = 0; i < 3000; ++i) {
    Extended k = Extended(static_cast<int64_t>(d.Bits() % 130000000) - 65000000);
    ExpectAgrees(kExpLog[0], d.Near(k * FromBits(0x3FFE, 0xB17217F7D1CF79ACull) / 4096, 8));
    Extended y = d.Near(1 + Extended(static_cast<int64_t>(d.Bits() % 128)) / 128, 6);
    Extended x = y * PowerOfTwo(static_cast<int>(d.Bits() % 200) - 100);
    ExpectAgrees(kExpLog[1], x);
    ExpectAgrees(kExpLog[2], x);
    Extended near1 = d.Near(1.0, 10);
    ExpectAgrees(kExpLog[1], near1);
    ExpectAgrees(kExpLog[2], near1);
  }
}

// Random arguments in every binade: exp over all of (-11400, 11357), ln and
// log10 over every positive binade, subnormals included.
TEST(KernelExpLog, EveryBinade) {
  judge::Draw d(20270103);
  for (int e = -80; e <= 13; ++e)
    for (int i = 0; i < 60; ++i) ExpectAgrees(kExpLog[0], d.Signed(d.InBinade(e)));
  for (int i = 0; i < 3000; ++i) ExpectAgrees(kExpLog[0], d.Uniform(-11400, 11357));
  for (int e = -16445; e <= 16383; e += 7)
    for (int f = 1; f < 3; ++f) ExpectAgrees(kExpLog[f], d.InBinade(e));
}

// The phases agree with one another wherever each can decide: a fault in
// one width shows as a disagreement even where MPFR is not asked.
TEST(KernelExpLog, PhasesAgree) {
  judge::Draw d(99);
  for (int i = 0; i < 2000; ++i) {
    Extended x = d.Uniform(-200, 200);
    kernel::Limbs<kernel::kFastWords> t3 = kernel::FixedFromExtended<kernel::kFastWords>(x);
    kernel::Limbs<kernel::kLastWords> t9 = kernel::FixedFromExtended<kernel::kLastWords>(x);
    if (x < 0) {
      kernel::Negate(t3);
      kernel::Negate(t9);
    }
    auto a = kernel::ExpFixed<kernel::kFastWords>(t3, x, 1);
    auto b = kernel::ExpFixed<kernel::kLastWords>(t9, x, 1);
    ASSERT_EQ(a.n, b.n);
    // b is within 2^-500 of the exact value: a must be within its bound.
    kernel::Limbs<kernel::kFastWords> b3 = kernel::Resize<kernel::kFastWords>(b.m);
    kernel::Limbs<kernel::kFastWords> diff = a.m;
    if (kernel::Compare(diff, b3) >= 0) {
      kernel::SubFrom(diff, b3);
    } else {
      diff = b3;
      kernel::SubFrom(diff, a.m);
    }
    EXPECT_TRUE(diff.w[0] == 0 && diff.w[1] == 0 && diff.w[2] <= a.err) << Hex(x);
  }
}

// The fast phase's logarithm (LnFast, its own 128-bit arithmetic) within
// its stated bound of the last phase's value (LnFixed at 512 bits, within
// 2^-500 of the exact one, here rounded to 128 bits: 1/2 ulp more, which
// the integer bound absorbs, LnFast's error being below 2.01 + |e|):
// every binade, subnormals, both sides of 1 and the ends of the
// reductions' intervals.
TEST(KernelExpLog, FastLogarithmWithinItsBound) {
  constexpr int kFast = kernel::kFastWords, kLast = kernel::kLastWords;
  judge::Draw d(2027);
  std::vector<Extended> xs;
  for (int e = -16445; e <= 16383; e += 97) xs.push_back(d.InBinade(e));
  for (int i = 0; i < 3000; ++i) {
    xs.push_back(d.Near(1.0, 12));
    xs.push_back(1 + d.Signed(d.InBinade(-static_cast<int>(d.Bits() % 64) - 1)));
    Extended y = d.Near(1 + Extended(static_cast<int64_t>(d.Bits() % 129)) / 128, 10);
    xs.push_back(y * PowerOfTwo(static_cast<int>(d.Bits() % 40) - 20));
    // The second reduction's interval ends: y c1 near 1 + j / 2^13.
    xs.push_back(d.Near(1 + Extended(static_cast<int64_t>(d.Bits() % 128)) / 8192, 10));
    xs.push_back(d.Uniform(0, 100));
  }
  for (Extended x : xs) {
    if (!(x > 0) || x == 1) continue;
    kernel::LnValue<kFast> a = kernel::LnFast(x);
    kernel::LnValue<kLast> b = kernel::LnFixed<kLast>(x);
    kernel::Limbs<kFast> b3 = kernel::Resize<kFast>(b.v);
    if (b.v.w[kFast] >> 63) kernel::AddSmall(b3, 1);  // to nearest
    kernel::Limbs<kFast> diff = a.v;
    kernel::SubFrom(diff, b3);
    bool negative;
    diff = kernel::Magnitude(diff, &negative);
    EXPECT_TRUE(diff.w[0] == 0 && diff.w[1] == 0 && diff.w[2] <= a.err)
        << Hex(x) << ": " << (negative ? "-" : "") << diff.w[2] << " ulps, bound " << a.err;
  }
}

}  // namespace
}  // namespace teku
