// The kernel's hyperbolic functions against MPFR, bit for bit: the special
// values and the ends of the ranges answered directly, both sides of the
// change of method at 2^-8, and random arguments in every binade.
#include <gtest/gtest.h>
#include <mpfr.h>

#include "operations/kernel/kernel.h"
#include "operations/kernel/phase_count.h"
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

// Both hyperbolic tests reach the kernel only through this table, so a row added here is run on
// all their arguments.
const Unary kHyperbolic[] = {
    {"sinh", KernelSinh, mpfr_sinh}, {"cosh", KernelCosh, mpfr_cosh}, {"tanh", KernelTanh, mpfr_tanh},
    {"coth", KernelCoth, mpfr_coth}, {"sech", KernelSech, mpfr_sech}, {"csch", KernelCsch, mpfr_csch},
};

// Results the last phase could not prove (its bound too coarse for them).
uint64_t Unproved() {
  // A running total shared by the functions under test, so callers compare it before and after
  // their calls instead of expecting zero.
  return kernel::phase_counts[static_cast<int>(kernel::Counted::kHyperbolic)][kernel::kUnproved].load();
}

void ExpectAll(Extended x) {
  // Read once before the loop: a mismatch below names its function, but a rise in the unproved
  // count is reported only with x.
  const uint64_t unproved = Unproved();
  for (const Unary& f : kHyperbolic) {
    Extended got = f.kernel(x), want = judge::Round(f.mpfr, x);
    EXPECT_TRUE(Same(got, want)) << f.name << "(" << Hex(x) << "): kernel " << Hex(got) << ", MPFR " << Hex(want);
  }
  EXPECT_EQ(Unproved(), unproved) << Hex(x);
}

TEST(KernelHyperbolic, SpecialValuesAndRangeEnds) {
  const Extended values[] = {0.0,     -0.0,    kInfinity, -kInfinity, kQuietNaN, kMinSubnormal, kMinNormal,
                             0x1p-32, 0x1p-8,  23.0,      11356.0,    11357.0,   11358.0,       11380.0,
                             11400.0, 11401.0, kMaxFinite, 1.0,       0.5,       PowerOfTwo(-16382) * 3};
  // Zero brings in the smallest subnormals of both signs, and infinity brings in the largest
  // finite value as its lower neighbour.
  for (Extended v : values) {
    for (Extended x : {v, -v, NextAfter(v, kInfinity), NextAfter(v, -kInfinity)}) ExpectAll(x);
  }
}

TEST(KernelHyperbolic, EveryBinade) {
  judge::Draw d(11);
  // The step is chosen from the current e: -149 still adds 97 and lands on -52, and from there
  // each exponent up to 13 gets 30 draws.
  for (int e = -16445; e <= 13; e += (e < -100 ? 97 : 1))
    for (int i = 0; i < (e < -100 ? 2 : 30); ++i) ExpectAll(d.Signed(d.InBinade(e)));
  for (int i = 0; i < 2000; ++i) {
    // Wide enough to pass the points where sinh and cosh overflow and where sech and csch
    // underflow to zero.
    ExpectAll(d.Uniform(-11405, 11405));
    ExpectAll(d.Signed(d.Near(PowerOfTwo(-8), 20)));
  }
}

// The inverses; asech, acsch and acoth against MPFR's acosh, asinh and
// atanh of the exact reciprocal (2000 bits), rounded once.
struct Inverse {
  const char* name;
  Extended (*kernel)(Extended);
  judge::Unary mpfr;
  bool of_reciprocal;
};

const Inverse kInverses[] = {
    {"asinh", KernelAsinh, mpfr_asinh, false}, {"acosh", KernelAcosh, mpfr_acosh, false},
    {"atanh", KernelAtanh, mpfr_atanh, false}, {"asech", KernelAsech, mpfr_acosh, true},
    {"acsch", KernelAcsch, mpfr_asinh, true},  {"acoth", KernelAcoth, mpfr_atanh, true},
};

// Arguments are not filtered by domain: at 0.5, acosh has no real value and the kernel must match
// MPFR's NaN.
void ExpectInverses(Extended x) {
  const uint64_t unproved = Unproved();
  for (const Inverse& f : kInverses) {
    Extended got = f.kernel(x);
    // Dividing first in Extended would round 1 / x, as for x = 3, and the function would then
    // start from a slightly different argument.
    Extended want = f.of_reciprocal ? judge::OfReciprocal(f.mpfr, x) : judge::Round(f.mpfr, x);
    EXPECT_TRUE(Same(got, want)) << f.name << "(" << Hex(x) << "): kernel " << Hex(got) << ", MPFR " << Hex(want);
  }
  EXPECT_EQ(Unproved(), unproved) << Hex(x);
}

TEST(KernelInverseHyperbolic, SpecialValuesAndDomainEnds) {
  const Extended values[] = {0.0,     kInfinity, kQuietNaN, kMinSubnormal, kMinNormal, 0x1p-32, 0x1p-8,
                             0x1p8,   0.5,       1.0,       2.0,           kMaxFinite, PowerOfTwo(-16382) * 3};
  for (Extended v : values) {
    // The fifth value mirrors the upper neighbour: for v = 1 it lies just below -1, outside
    // atanh's domain but inside acoth's.
    for (Extended x : {v, -v, NextAfter(v, kInfinity), NextAfter(v, -kInfinity), -NextAfter(v, kInfinity)})
      ExpectInverses(x);
  }
}

TEST(KernelInverseHyperbolic, EveryBinadeAndNearOne) {
  judge::Draw d(12);
  // Here -158 steps to -97, then by ones to 101, then by 61 again up to 16327.
  for (int e = -16445; e <= 16383; e += (e < -100 || e > 100 ? 61 : 1))
    for (int i = 0; i < (e < -100 || e > 100 ? 2 : 12); ++i) ExpectInverses(d.Signed(d.InBinade(e)));
  for (int i = 0; i < 1500; ++i) {
    ExpectInverses(d.Signed(d.Near(1.0, 24)));
    // This interval straddles -1 and 1, so atanh and acoth each get arguments inside and outside
    // their domains.
    ExpectInverses(d.Uniform(-3, 3));
  }
}

}  // namespace
}  // namespace teku
