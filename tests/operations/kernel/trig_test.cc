// The kernel's trigonometric functions and their inverses against MPFR,
// bit for bit: special values and the ends of each domain, the arguments
// hardest for the reduction and for the rounding, and random arguments from
// every binade of each domain; each phase's approximation within its stated
// bound, and its rounding, where it decides, MPFR's.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <vector>

#include "operations/kernel/kernel.h"
#include "operations/kernel/trig_fixed.h"
#include "operations/kernel/trig_judge.h"
#include "operations/kernel/trig_reduce.h"
#include "values/extended.h"

namespace teku {
namespace {

using judge::Hex;
using judge::Same;
using judge::TrigCase;

void ExpectAgrees(const TrigCase& f, Extended x) {
  Extended got = f.kernel(x), want = judge::Round(f.mpfr, x);
  EXPECT_TRUE(Same(got, want)) << f.name << "(" << Hex(x) << "): kernel " << Hex(got) << ", MPFR " << Hex(want);
}

const TrigCase& Named(const char* name) {
  for (const TrigCase& f : judge::kTrig)
    if (std::string(name) == f.name) return f;
  return judge::kTrig[0];
}

std::vector<Extended> Specials() {
  const Extended pi = FromBits(0x4000, 0xC90FDAA22168C235);
  std::vector<Extended> v = {0.0,        -0.0,        1.0,         -1.0,          0.5,           -0.5,
                             2.0,        kInfinity,   -kInfinity,  kQuietNaN,     kMaxFinite,    -kMaxFinite,
                             kMinNormal, -kMinNormal, kMinSubnormal, -kMinSubnormal, 0x1p-33,   -0x1p-33,
                             0x1p-32,    0x1p-34,     0x1p-64,     0x1p63,        0x1p64,        -0x1p64,
                             pi,         -pi,         pi / 2,      pi / 4,        3 * pi / 2,    1e20,
                             PowerOfTwo(16380) * 1.3, -PowerOfTwo(16380) * 1.3, FromBits(0, 0x3000000000000000),    0x1p-8,        0x1p-7,        100.0};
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

TEST(KernelTrig, SpecialValuesAndDomainEnds) {
  for (const TrigCase& f : judge::kTrig)
    for (Extended x : Specials()) ExpectAgrees(f, x);
}

// The values teku's words are written about: exact ends and signs.
TEST(KernelTrig, KnownValues) {
  const Extended half_pi = FromBits(0x3FFF, 0xC90FDAA22168C235);
  const Extended pi = FromBits(0x4000, 0xC90FDAA22168C235);
  EXPECT_TRUE(Same(KernelSin(0.0), 0.0));
  EXPECT_TRUE(Same(KernelSin(-0.0), -0.0));
  EXPECT_TRUE(Same(KernelCos(-0.0), 1.0));
  EXPECT_TRUE(Same(KernelCot(-0.0), -kInfinity));
  EXPECT_TRUE(Same(KernelCsc(0.0), kInfinity));
  EXPECT_TRUE(isnan(KernelSin(kInfinity)));
  EXPECT_TRUE(Same(KernelAtan(kInfinity), half_pi));
  EXPECT_TRUE(Same(KernelAtan(-kInfinity), -half_pi));
  EXPECT_TRUE(Same(KernelAsin(1.0), half_pi));
  EXPECT_TRUE(Same(KernelAcos(-1.0), pi));
  EXPECT_TRUE(Same(KernelAcos(0.0), half_pi));
  EXPECT_TRUE(isnan(KernelAsin(NextAfter(Extended(1), 2))));
  EXPECT_TRUE(Same(KernelArcsec(1.0), 0.0));
  EXPECT_TRUE(Same(KernelArcsec(-1.0), -pi));
  EXPECT_TRUE(Same(KernelArccsc(-1.0), -half_pi));
  EXPECT_TRUE(Same(KernelArccsc(-kInfinity), -pi));
  EXPECT_TRUE(isnan(KernelArcsec(0.5)));
  // sin(pi) for the rounded pi is the tiny pi - round(pi), about -5.0e-20.
  Extended s = KernelSin(pi);
  EXPECT_LT(s, 0);
  EXPECT_GT(s, -6e-20);
  EXPECT_LT(s, -4e-20);
}

// The reduction of the argument that comes nearest to a multiple of pi/2
// (the table generator's continued fractions): |x 2/pi - k| is about
// 2^-77.6, so sin x is about 2^-77 or cos x, in the quadrant the reduction
// finds; and its neighbours, and multiples of pi/2 in every range.
TEST(KernelTrig, ArgumentsNearMultiplesOfHalfPi) {
  const Extended hard = judge::HardestReduction();
  const kernel::Reduced<8> r = kernel::ReduceQuarterTurns<8>(SignificandOf(hard), ExponentField(hard) - 16383);
  EXPECT_EQ(r.j, 0);
  EXPECT_GE(r.shift, 76);  // |f| = 0.g 2^-shift: below 2^-76
  EXPECT_LE(r.shift, 78);
  std::vector<Extended> xs = {hard, -hard};
  Extended a = hard, b = hard;
  for (int i = 0; i < 8; ++i) {
    a = NextAfter(a, kInfinity);
    b = NextAfter(b, 0);
    xs.push_back(a);
    xs.push_back(b);
  }
  for (int s = 1; s <= 64; s += 3) xs.push_back(judge::PiMultiple((uint64_t{1} << (s - 1)) + 1, 1));
  for (uint64_t k = 1; k < 64; ++k) xs.push_back(judge::PiMultiple(k, 1));
  for (const TrigCase& f : judge::kTrig) {
    if (f.id >= kernel::TrigFunction::kAtan) continue;
    for (Extended x : xs) ExpectAgrees(f, x);
  }
  // The whole phase list holds there too.
  double worst[3] = {0, 0, 0};
  uint64_t checked = 0;
  for (Extended x : xs)
    EXPECT_TRUE(judge::PhasesHold(Named("sin"), x, judge::Round(mpfr_sin, x), worst, &checked)) << Hex(x);
}

// Arguments whose values lie so near a midpoint between two Extended
// numbers that the fast phase cannot decide them (found by a search over
// powers of two and their neighbours): cos x for x just below 2^-32 is 1 -
// 2^-65 (a midpoint) + x^4/24; arccsc y for y = 2^k (2 - 2^-63) is 1/y
// (just above a midpoint) + 1/(6 y^3). The accurate phase decides them.
TEST(KernelTrig, HardCasesReachTheAccuratePhase) {
  struct Hard {
    const char* f;
    Extended x;
  };
  const Hard hard[] = {
      {"cos", FromBits(0x3FDE, 0xFFFFFFFFFFFFFFFD)},    {"cos", FromBits(0xBFDE, 0xFFFFFFFFFFFFFFFE)},
      {"cos", FromBits(0x3FDE, 0xFFFFFFFFFFFFFFFF)},    {"acos", FromBits(0x3FFE, 0xFFFFFFFFFFFFFFB8)},
      {"arccsc", FromBits(0x4038, 0xFFFFFFFFFFFFFFFD)}, {"arccsc", FromBits(0x403A, 0xFFFFFFFFFFFFFFFF)},
      {"arccsc", FromBits(0x4100, 0xFFFFFFFFFFFFFFFF)}, {"arccsc", FromBits(0x7000, 0xFFFFFFFFFFFFFFFF)},
  };
  for (const Hard& h : hard) {
    const TrigCase& f = Named(h.f);
    kernel::TrigApproximation fast, accurate;
    ASSERT_TRUE(kernel::ApproximateTrig(f.id, h.x, 1, &fast)) << h.f << Hex(h.x);
    EXPECT_FALSE(fast.decided) << h.f << "(" << Hex(h.x) << ") is decided by the fast phase";
    ASSERT_TRUE(kernel::ApproximateTrig(f.id, h.x, 2, &accurate));
    EXPECT_TRUE(accurate.decided) << h.f << "(" << Hex(h.x) << ")";
    ExpectAgrees(f, h.x);
  }
}

// Random arguments: a few thousand per function from every binade of its
// domain and its hard places; every 4th with every phase checked.
TEST(KernelTrig, RandomArgumentsAndPhaseBounds) {
  for (const TrigCase& f : judge::kTrig) {
    judge::Draw d(20270103 + static_cast<int>(f.id));
    double worst[3] = {0, 0, 0};
    uint64_t checked = 0;
    int broken = 0;
    for (int i = 0; i < 4000; ++i) {
      Extended x = judge::TrigArgument(f.id, d);
      Extended want = judge::Round(f.mpfr, x);
      Extended got = f.kernel(x);
      EXPECT_TRUE(Same(got, want)) << f.name << "(" << Hex(x) << "): kernel " << Hex(got) << ", MPFR " << Hex(want);
      if (i % 4 == 0 && !judge::PhasesHold(f, x, want, worst, &checked) && ++broken <= 5)
        ADD_FAILURE() << f.name << "(" << Hex(x) << "): a phase breaks its bound or its rounding";
    }
    EXPECT_GT(checked, 2000u) << f.name;
  }
}

// Subnormal and tiny arguments, and results near the ends of the range:
// csc and cot of tiny x are near 1/x (infinite below about 2^-16384),
// arccsc of huge y near 1/y (subnormal above about 2^16382).
TEST(KernelTrig, TinyAndHugeEnds) {
  std::vector<Extended> tiny;
  for (int k = 0; k < 63; k += 5) tiny.push_back(FromBits(0, uint64_t{1} << k));
  for (uint64_t m : {uint64_t{1}, uint64_t{3}, uint64_t{0x7FFFFFFFFFFFFFFF}, uint64_t{0x4000000000000000}})
    tiny.push_back(FromBits(0, m));
  for (int e = -16382; e <= -16300; e += 7) tiny.push_back(PowerOfTwo(e) * 1.25);
  for (int e = -40; e <= -25; ++e) tiny.push_back(PowerOfTwo(e) * 1.7);
  for (const TrigCase& f : judge::kTrig) {
    if (f.id >= kernel::TrigFunction::kArcsec) continue;
    for (Extended x : tiny) {
      ExpectAgrees(f, x);
      ExpectAgrees(f, -x);
    }
  }
  for (int e = 16300; e <= 16383; e += 3) {
    Extended y = PowerOfTwo(e) * 1.5;
    ExpectAgrees(Named("arccsc"), y);
    ExpectAgrees(Named("arccsc"), -y);
    ExpectAgrees(Named("arcsec"), -y);
    ExpectAgrees(Named("atan"), y);
  }
}

}  // namespace
}  // namespace teku
