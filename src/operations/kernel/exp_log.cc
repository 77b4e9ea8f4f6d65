// exp, ln and log10, correctly rounded, in three phases over the fixed
// point of kernel/exp_log.h:
//
//   fast      128 fraction bits (3 words);
//   accurate  256 fraction bits (5 words);
//   last      512 fraction bits (9 words).
//
// Each phase proves its rounding with Ziv's test on its stated error bound
// (RoundsUnambiguously) or hands over to the next. Why 512 bits are enough
// for the last: an Extended argument has 64 bits, so a result that needs
// more than p bits beyond its own 64 to round is one whose bits 65 to p
// are all zeros or all ones after the first; over the 2^79 finite
// arguments of a function, the expected number of those for p = 64 + 79 +
// 64 is 2^-64, and a search near the rounding boundaries with MPFR
// (bench/verify_kernel.cc) finds none needing more than the accurate
// phase. The results that are exact (exp 0 = 1, ln 1 = 0, log10 10^k = k)
// are answered before any approximation; no other argument has an exact or
// midpoint result (Lindemann: e^x and ln x are transcendental for
// algebraic x other than 0 and 1, and log10 x is irrational unless x is a
// power of ten).
#include <cstdint>

#include "operations/kernel/exp_log.h"
#include "operations/kernel/kernel.h"
#include "operations/kernel/phase_count.h"
#include "operations/kernel/wide.h"

namespace teku {
namespace {

using kernel::Counted;
using kernel::Limbs;

// exp x in N words, x finite with 2^-70 <= |x| < 11400: its fixed-point
// form is within 1 ulp (truncated).
template <int N>
bool ExpPhase(Extended x, bool last, Extended* result) {
  Limbs<N> t = kernel::FixedFromExtended<N>(x);
  if (x < 0) kernel::Negate(t);
  kernel::ExpValue<N> v = kernel::ExpFixed<N>(t, x, 1);
  if (last && !kernel::RoundsUnambiguously(false, 64 + v.n, v.m, v.err, result)) {
    TEKU_KERNEL_PHASE(Counted::kExp, kernel::kUnproved);
    *result = kernel::RoundToExtended(false, 64 + v.n, v.m);
    return true;
  }
  return kernel::RoundsUnambiguously(false, 64 + v.n, v.m, v.err, result);
}

// ln x in N words (LnFast for the fast phase, LnFixed for the others), x
// finite, positive and not 1; scaled by 1 / ln 10 when
// `decimal` (a product with a table entry within 1 ulp and one truncation:
// err 0.44 + |ln x| + 1 ulps more).
template <int N>
bool LnPhase(Extended x, bool decimal, bool last, Extended* result) {
  kernel::LnValue<N> v;
  if constexpr (N == kernel::kFastWords)
    v = kernel::LnFast(x);
  else
    v = kernel::LnFixed<N>(x);
  bool negative;
  Limbs<N> mag = kernel::Magnitude(v.v, &negative);
  uint64_t err = v.err;
  if (decimal) {
    err += mag.w[0] + 2;
    mag = kernel::MulFixed(mag, kernel::Table<N>(kernel::kInverseLn10));
  }
  if (kernel::RoundsClearly(negative, 64, mag, err, result) ||
      kernel::RoundsUnambiguously(negative, 64, mag, err, result))
    return true;
  if (!last) return false;
  TEKU_KERNEL_PHASE(decimal ? Counted::kLog10 : Counted::kLn, kernel::kUnproved);
  *result = kernel::RoundToExtended(negative, 64, mag);
  return true;
}

Extended Ln10(Extended x, bool decimal) {
  [[maybe_unused]] const Counted counted = decimal ? Counted::kLog10 : Counted::kLn;
  if (isnan(x) || x < 0) {
    TEKU_KERNEL_PHASE(counted, kernel::kDirect);
    return kDefaultNaN;
  }
  if (x == 0) {
    TEKU_KERNEL_PHASE(counted, kernel::kDirect);
    return -kInfinity;
  }
  if (x == kInfinity || x == 1) {
    TEKU_KERNEL_PHASE(counted, kernel::kDirect);
    return x == 1 ? Extended(0) : x;
  }
  if (decimal) {
    // 10^k, k = 1 .. 27 (5^27 < 2^64: the powers that are Extended values).
    Extended p = 10;
    for (int k = 1; k <= 27; ++k, p = p * 10) {
      if (x == p) {
        TEKU_KERNEL_PHASE(counted, kernel::kDirect);
        return k;
      }
    }
  }
  Extended r;
  if (LnPhase<kernel::kFastWords>(x, decimal, false, &r)) {
    TEKU_KERNEL_PHASE(counted, kernel::kFast);
  } else if (LnPhase<kernel::kAccurateWords>(x, decimal, false, &r)) {
    TEKU_KERNEL_PHASE(counted, kernel::kAccurate);
  } else {
    TEKU_KERNEL_PHASE(counted, kernel::kLast);
    LnPhase<kernel::kLastWords>(x, decimal, true, &r);
  }
  return r;
}

}  // namespace

// Direct answers: NaN for NaN; +inf and +0 at the infinities; beyond 11357
// e^x > kMaxFinite e^0.47 rounds to +inf, below -11400 e^x < 2^-16446.7,
// under half the smallest subnormal, rounds to +0; for |x| < 2^-70 e^x lies
// within 2^-69 of 1, nearer than half the spacing on either side of 1
// (2^-65 below, 2^-64 above), and rounds to 1.
Extended KernelExp(Extended x) {
  if (isnan(x)) {
    TEKU_KERNEL_PHASE(Counted::kExp, kernel::kDirect);
    return kDefaultNaN;
  }
  if (x > 11357 || x < -11400) {
    TEKU_KERNEL_PHASE(Counted::kExp, kernel::kDirect);
    return x > 0 ? kInfinity : Extended(0);
  }
  if (fabs(x) < PowerOfTwo(-70)) {
    TEKU_KERNEL_PHASE(Counted::kExp, kernel::kDirect);
    return 1;
  }
  Extended r;
  if (ExpPhase<kernel::kFastWords>(x, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kExp, kernel::kFast);
  } else if (ExpPhase<kernel::kAccurateWords>(x, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kExp, kernel::kAccurate);
  } else {
    TEKU_KERNEL_PHASE(Counted::kExp, kernel::kLast);
    ExpPhase<kernel::kLastWords>(x, true, &r);
  }
  return r;
}

// ln: NaN below 0 and for NaN, -inf at +-0, +inf at +inf, 0 at 1.
Extended KernelLn(Extended x) { return Ln10(x, false); }

// log10: as ln, and k at 10^k.
Extended KernelLog10(Extended x) { return Ln10(x, true); }

}  // namespace teku
