// Sine, cosine, tangent, secant, cosecant and cotangent, correctly rounded,
// in fixed-point integers (kernel/trig_fixed.h): the same bits on every
// backend of Extended.
//
// Phases. Each function first answers the arguments it needs no
// computation for (NaN, infinities, and tiny ones: below), then evaluates
// in N = 2 words (the fast phase, error within 2^-115 or so of the result),
// N = 4 (the accurate phase) and N = 8 (the last), each with the same
// algorithm and its own error bound, and returns the first result that
// passes the rounding test: every real number within the bound of the
// computed value rounds to the same Extended (RoundsUnambiguously in
// kernel/wide.h), so that Extended is the correctly rounded value.
//
// Why the last phase is enough. sin, cos and tan of a nonzero Extended
// (an algebraic number) are transcendental (Lindemann and Weierstrass), so
// none is a midpoint between two Extended numbers and the test fails only
// for values that lie near one. In N = 8 words the error bound is below
// 2^-490 relative; failing it needs a value within that of a midpoint,
// 425 or more equal bits after the rounding bit. By the usual
// probabilistic argument (Lefevre and Muller, "Worst cases for correct
// rounding of the elementary functions in double precision", 2001), a run
// of k such bits has a chance of about 2^(1 - k) per argument, so the
// longest over the 2^79 finite arguments is expected near 80 bits: some
// 64 + 1 + 80 = 145 bits of precision decide them all, far within the
// accurate phase (about 240). This is checked, not
// proved: bench/trig_hard_search.cc searches the families where the
// series' structure brings values near midpoints (powers of two and their
// neighbours, subnormals, whole numbers, their reciprocals, 1 +- a few
// ulps) and measures with MPFR the longest run found: 68 bits (cos of
// 2^-32, 1 - 2^-65 + 2^-128/24), decided by the accurate phase as every
// other; bench/verify_trig.cc counts the arguments that reach each phase,
// and the last phase's failure is counted apart (rounded as it stands) so
// that it would show.
//
// The algorithm (for N words, d = 2^-(64N - 1) the Q1 ulp):
//   x = +-(4n + k + f) pi/2 (trig_reduce.h), |f| = j/128 + g, r = |f| pi/2,
//   t = g pi/2 = T 2^-sigma with T = 0.g pi/4 in [pi/8, pi/4) (Q1, within
//   4d of T's exact value, the reduction's error included) and sigma =
//   shift - 1 >= 6, so |t| <= pi/512 and z = t^2 <= 2^-14.7.
//   sin t = t Ps(z), Ps = sum (-z)^i/(2i + 1)!, and cos t = Pc(z) = sum
//   (-z)^i/(2i)!, both by Horner's rule on Z = T^2 with each z product
//   shifted down by 2 sigma: p = c_i - (Z p) 2^-2sigma. Every partial
//   value lies in (0, 1] and each step adds at most 4d (product, shift,
//   coefficient), the earlier errors shrinking by z: within 4.2d each. K
//   terms, with z^K/(2K + 1)! < 2^-(64N + 8) for K = 7, 13, 23 (N = 2, 4,
//   8).
//   S' = T Ps (sin t = S' 2^-sigma) within d + 4.2d + 4.1d < 9d.
//   j = 0: sin r = S' 2^-sigma (relative: S' >= 0.38) and cos r = Pc.
//   j >= 1: sin r = S_j cos t + C_j sin t, cos r = C_j cos t - S_j sin t
//   (t signed), S_j = sin(j pi/256) and C_j = sin((128 - j) pi/256) from
//   the table (within 2d); each product within 7.3d, the sum within
//   9.6d, and the result is at least sin(pi/512) > 2^-7.4.
//   So sin r and cos r are within 16d: the bound the rounding test uses.
// tan, sec, csc and cot divide those (trig_fixed.h's Divide states how
// the bounds combine).
//
// Stack: the deepest phase (N = 8) holds a window of 11 words, its
// product, and a few dozen 8-word values. Measured with -fstack-usage (GCC,
// -O2, x86-64): EvaluateSinCos<8> 1.9 KiB below Evaluate's 0.8 KiB, and the
// quotient's chain (Combine, Divide, ReciprocalQ1) no deeper: under 3 KiB
// in all.
#include "operations/kernel/kernel.h"
#include "operations/kernel/trig_fixed.h"
#include "operations/kernel/trig_reduce.h"
#include "operations/kernel/wide.h"

namespace teku {
namespace kernel {
namespace {

using trig_tables::kInverseFactorial;
using trig_tables::kQuarterPi;
using trig_tables::kSinTable;

// The bound, in ulps of the Q1 words, on sin r and cos r.
constexpr uint64_t kSinCosErr = 16;

// A fault put in on purpose, for the verification programs to show that
// they find it: TEKU_KERNEL_BREAK_TRIG=1 drops three terms of the fast
// phase's series, whose bound then no longer holds. Never set in teku.
#ifndef TEKU_KERNEL_BREAK_TRIG
#define TEKU_KERNEL_BREAK_TRIG 0
#endif
constexpr int SeriesTerms(int words) { return words <= 2 ? 7 - 3 * TEKU_KERNEL_BREAK_TRIG : words <= 4 ? 13 : 23; }

// sin x and cos x as signed approximations (Q1 magnitudes with a scale).
template <int N>
struct SinCos {
  Approx<N> sin, cos;
  bool ok;
};

template <int N>
SinCos<N> EvaluateSinCos(const Parts& x) {
  SinCos<N> out{};
  const Reduced<N> red = ReduceQuarterTurns<N>(x.m, x.e);
  // g = 0 computed: t is below the reduction's error, and is taken as 0;
  // with j = 0 that would be f = 0, which cannot happen (|f| >= 2^-77) but
  // in a phase too narrow to see f: the next one.
  if (red.g_zero && red.j == 0) return out;
  const int64_t sigma = red.shift - 1;
  const Limbs<N> T = MulFraction(red.g, Row<N>(kQuarterPi));
  const Limbs<N> Z = MulQ1(T, T);
  const int shift2 = sigma * 2 >= 64 * N ? 64 * N : static_cast<int>(sigma * 2);
  constexpr int K = SeriesTerms(N);
  // Horner's rule for Ps (c_i = 1/(2i+1)!) and Pc (1/(2i)!).
  Limbs<N> ps = Row<N>(kInverseFactorial[2 * K - 1]);
  Limbs<N> pc = Row<N>(kInverseFactorial[2 * K - 2]);
  for (int i = K - 2; i >= 0; --i) {
    Limbs<N> c = i == 0 ? OneQ1<N>() : Row<N>(kInverseFactorial[2 * i + 1]);
    SubFrom(c, ShiftRight(MulQ1(Z, ps), shift2));
    ps = c;
    Limbs<N> d = i == 0 ? OneQ1<N>() : Row<N>(kInverseFactorial[2 * i]);
    SubFrom(d, ShiftRight(MulQ1(Z, pc), shift2));
    pc = d;
  }
  const Limbs<N> s_scaled = MulQ1(T, ps);  // sin t 2^sigma
  Approx<N> sin_r{}, cos_r{};
  if (red.j == 0) {
    sin_r = FromQ1(s_scaled, -sigma, kSinCosErr, red.g_negative);
    cos_r = FromQ1(pc, 0, kSinCosErr, false);
  } else {
    const int sh = sigma >= 64 * N ? 64 * N : static_cast<int>(sigma);
    const Limbs<N> st = ShiftRight(s_scaled, sh);  // sin |t|
    const Limbs<N> sj = Row<N>(kSinTable[red.j]);
    const Limbs<N> cj = Row<N>(kSinTable[128 - red.j]);
    Limbs<N> s = MulQ1(sj, pc);
    bool s_neg = false;
    AddSigned(s, s_neg, MulQ1(cj, st), red.g_negative);
    Limbs<N> c = MulQ1(cj, pc);
    bool c_neg = false;
    AddSigned(c, c_neg, MulQ1(sj, st), !red.g_negative);
    sin_r = FromQ1(s, 0, kSinCosErr, s_neg);
    cos_r = FromQ1(c, 0, kSinCosErr, c_neg);
  }
  // sin r and cos r for the signed r = f pi/2.
  if (red.f_negative) sin_r.negative = !sin_r.negative;
  // |x| = (4n + k) pi/2 + r: sin |x| = sin r, cos r, -sin r, -cos r and
  // cos |x| = cos r, -sin r, -cos r, sin r for k = 0, 1, 2, 3.
  Approx<N> s = (red.quadrant & 1) ? cos_r : sin_r;
  Approx<N> c = (red.quadrant & 1) ? sin_r : cos_r;
  if (red.quadrant >= 2) s.negative = !s.negative;
  if (red.quadrant == 1 || red.quadrant == 2) c.negative = !c.negative;
  if (x.negative) s.negative = !s.negative;  // sin(-x) = -sin x
  out.sin = s;
  out.cos = c;
  out.ok = true;
  return out;
}

enum class Which { kSin, kCos, kTan, kSec, kCsc, kCot };

constexpr TrigFunction Counted(Which w) {
  switch (w) {
    case Which::kSin: return TrigFunction::kSin;
    case Which::kCos: return TrigFunction::kCos;
    case Which::kTan: return TrigFunction::kTan;
    case Which::kSec: return TrigFunction::kSec;
    case Which::kCsc: return TrigFunction::kCsc;
    case Which::kCot: return TrigFunction::kCot;
  }
  return TrigFunction::kSin;
}

// The approximation of the function from sin x and cos x; false when a
// quotient's operand is too coarse to divide by (the next phase has more
// bits).
template <int N>
bool Combine(Which w, const SinCos<N>& sc, Approx<N>* v) {
  Approx<N> s = sc.sin, c = sc.cos;
  switch (w) {
    case Which::kSin: *v = s; return true;
    case Which::kCos: *v = c; return true;
    default: break;
  }
  if (!Normalize(s) || !Normalize(c)) return false;
  Approx<N> one{};
  one.a = OneQ1<N>();  // 0.1 2^1 = 1
  one.exponent = 1;
  switch (w) {
    case Which::kTan: *v = Divide(s, c); return true;
    case Which::kCot: *v = Divide(c, s); return true;
    case Which::kSec: *v = Divide(one, c); return true;
    default: *v = Divide(one, s); return true;  // kCsc
  }
}

template <int N>
bool Phase(Which w, const Parts& p, Extended* result, Approx<N>* last) {
  SinCos<N> sc = EvaluateSinCos<N>(p);
  if (!sc.ok) return false;
  Approx<N> v;
  if (!Combine(w, sc, &v)) return false;
  if (last) *last = v;
  return RoundApprox(v, result);
}

// The answers without computation: NaN and infinities (no value: MPFR's
// NaN), zeros and tiny arguments. For |x| < 2^-33, sin x and tan x lie
// within |x|^3/3 < 2^-66 |x| of x, on its side away from the nearest other
// Extended by at least 2^-65 |x|, and round to x (zeros keep their sign);
// cos x and sec x lie within x^2/2 < 2^-67 of 1 and round to 1. csc and
// cot (near 1/x) go the whole way but at +-0 (the signed infinity).
bool Direct(Which w, Extended x, const Parts& p, Extended* r) {
  if (!isfinite(x)) {
    *r = kDefaultNaN;
    return true;
  }
  if (p.m == 0 || p.e < -33) {
    if (w == Which::kSin || w == Which::kTan) {
      *r = x;
      return true;
    }
    if (w == Which::kCos || w == Which::kSec) {
      *r = 1;
      return true;
    }
    if (p.m == 0) {
      *r = p.negative ? -kInfinity : kInfinity;
      return true;
    }
  }
  return false;
}

Extended Evaluate(Which w, Extended x) {
  const TrigFunction counted = Counted(w);
  const Parts p = PartsOf(x);
  Extended r;
  if (Direct(w, x, p, &r)) {
    CountPhase(counted, 0);
    return r;
  }
  CountPhase(counted, 1);
  if (Phase<kFastWords>(w, p, &r, nullptr)) return r;
  CountPhase(counted, 2);
  if (Phase<kAccurateWords>(w, p, &r, nullptr)) return r;
  CountPhase(counted, 3);
  Approx<kLastWords> v{};
  if (Phase<kLastWords>(w, p, &r, &v)) return r;
  CountPhase(counted, 4);
  return RoundAsItStands(v);
}

template <int N>
bool ApproximatePhase(Which w, const Parts& p, TrigApproximation* out) {
  SinCos<N> sc = EvaluateSinCos<N>(p);
  if (!sc.ok) return false;
  Approx<N> v;
  if (!Combine(w, sc, &v)) return false;
  return Describe(v, out);
}

}  // namespace

bool ApproximateTrig(TrigFunction f, Extended x, int phase, TrigApproximation* out) {
  Which w;
  switch (f) {
    case TrigFunction::kSin: w = Which::kSin; break;
    case TrigFunction::kCos: w = Which::kCos; break;
    case TrigFunction::kTan: w = Which::kTan; break;
    case TrigFunction::kSec: w = Which::kSec; break;
    case TrigFunction::kCsc: w = Which::kCsc; break;
    case TrigFunction::kCot: w = Which::kCot; break;
    default: return ApproximateInverseTrig(f, x, phase, out);
  }
  const Parts p = PartsOf(x);
  Extended r;
  if (Direct(w, x, p, &r)) return false;
  switch (phase) {
    case 1: return ApproximatePhase<kFastWords>(w, p, out);
    case 2: return ApproximatePhase<kAccurateWords>(w, p, out);
    default: return ApproximatePhase<kLastWords>(w, p, out);
  }
}

#if TEKU_KERNEL_COUNT_PHASES
std::atomic<uint64_t>* TrigPhaseCounts(TrigFunction f) {
  static std::atomic<uint64_t> counts[static_cast<int>(TrigFunction::kCount)][5];
  return counts[static_cast<int>(f)];
}
#endif

}  // namespace kernel

Extended KernelSin(Extended x) { return kernel::Evaluate(kernel::Which::kSin, x); }
Extended KernelCos(Extended x) { return kernel::Evaluate(kernel::Which::kCos, x); }
Extended KernelTan(Extended x) { return kernel::Evaluate(kernel::Which::kTan, x); }
Extended KernelSec(Extended x) { return kernel::Evaluate(kernel::Which::kSec, x); }
Extended KernelCsc(Extended x) { return kernel::Evaluate(kernel::Which::kCsc, x); }
Extended KernelCot(Extended x) { return kernel::Evaluate(kernel::Which::kCot, x); }

}  // namespace teku
