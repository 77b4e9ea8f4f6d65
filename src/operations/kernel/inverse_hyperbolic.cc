// The inverse hyperbolic functions, correctly rounded, in the three phases
// of exp_log.cc over kernel/scaled.h. asech, acsch and acoth are acosh,
// asinh and atanh of the exact reciprocal 1/y, with the special values
// MPFR gives that composition (1/+-0 = +-inf, 1/+-inf = +-0).
//
// Near 0 each is computed by the atanh series (AtanhSeries, |u| < 2^-8):
//   atanh a,  asinh a = atanh(a / sqrt(1 + a^2)),
//   acoth y = atanh(1/y),  acsch y = asinh(1/y) = atanh(1 / sqrt(y^2 + 1)),
// so that the relative error stays small however small the result.
// Elsewhere as logarithms, every argument formed so that no subtraction
// cancels beyond what the bound carries:
//   asinh a = ln(a + sqrt(a^2 + 1)),        a >= 2^-8;
//   acosh x = ln(x + sqrt((x - 1)(x + 1))), x > 1;
//   atanh a = ln((1 + a) / (1 - a)) / 2,    2^-8 <= a < 1;
//   acoth a = ln((a + 1) / (a - 1)) / 2,    1 < a <= 2^8;
//   asech y = ln((1 + sqrt((1 - y)(1 + y))) / y), 0 < y < 1;
//   acsch a = ln((1 + sqrt(1 + a^2)) / a),  a <= 2^8;
// 1 - y, 1 + y, x - 1 and the like are exact in the fixed point of every
// phase (their operands have no bits below 2^-72 there, or, for tiny y,
// the truncation costs 1 ulp of a value near 1). The logarithm's error is
// absolute (LnOfFixed): for acosh x and asech y near 1 the result is near
// 0 and a phase may not decide; the next does.
//
// No nonzero Extended argument has an exact or midpoint result (these are
// logarithms of algebraic numbers other than 1), so the last phase is
// justified as for ln (exp_log.cc).
#include <cstdint>

#include "operations/kernel/exp_log.h"
#include "operations/kernel/kernel.h"
#include "operations/kernel/phase_count.h"
#include "operations/kernel/scaled.h"
#include "operations/kernel/wide.h"

namespace teku {
namespace {

using kernel::Counted;
using kernel::Limbs;
using kernel::Scaled;

enum class Inv { kAsinh, kAcosh, kAtanh, kAsech, kAcsch, kAcoth };

// What a phase produced: a scaled value, or a logarithm (halved when
// `half`) in fixed point.
template <int N>
struct Outcome {
  bool is_ln = false;
  bool half = false;
  Scaled<N> v;
  kernel::LnValue<N> ln;
};

template <int N>
Outcome<N> Logarithm(const Scaled<N>& w, bool half) {
  Outcome<N> o;
  o.is_ln = true;
  o.half = half;
  o.ln = kernel::LnOf(w);
  return o;
}

template <int N>
Outcome<N> Value(const Scaled<N>& v) {
  Outcome<N> o;
  o.v = v;
  return o;
}

// The exact fixed-point form of an Extended a in [0, 2^63) (caller: a has
// no bits below the phase's last place, or accepts their truncation).
template <int N>
Limbs<N> Fixed(Extended a) {
  return kernel::FixedFromExtended<N>(a);
}

// Whether a (finite, positive) has no bits below the last place of N
// words: its lowest set bit weighs at least 2^-64(N-1).
template <int N>
bool ExactInFixed(Extended a) {
  const int field = ExponentField(a);
  const uint64_t m = SignificandOf(a);
  const int64_t lowest = (field == 0 ? 1 : field) - 16383 - 63 + __builtin_ctzll(m);
  return lowest >= -64 * (N - 1);
}

// 1 + v or 1 - v (v fixed, 0 <= v <= 1 for the difference), exact.
template <int N>
Limbs<N> OnePlusMinus(const Limbs<N>& v, bool minus) {
  Limbs<N> one{};
  one.w[0] = 1;
  if (minus) {
    kernel::SubFrom(one, v);
    return one;
  }
  kernel::AddTo(one, v);
  return one;
}

// f at a = |argument| (a > 0, finite, inside the domain), the sign applied
// by the caller.
template <int N>
Outcome<N> Compute(Inv f, Extended a) {
  const Extended kSmall = PowerOfTwo(-8), kLarge = PowerOfTwo(8);
  const Scaled<N> one = kernel::One<N>();
  const Scaled<N> as = kernel::FromExtended<N>(a);
  switch (f) {
    case Inv::kAsinh: {
      Scaled<N> root = kernel::Sqrt(kernel::Sum(kernel::Mul(as, as), one));  // sqrt(a^2 + 1)
      if (a < kSmall) return Value(kernel::AtanhSeries(kernel::Normalize(kernel::Mul(as, kernel::Inverse(root)))));
      return Logarithm(kernel::Sum(as, root), false);
    }
    case Inv::kAcosh: {
      Scaled<N> sq;  // x^2 - 1
      if (a < 2) {
        Limbs<N> x = Fixed<N>(a);
        Limbs<N> d = x;  // x - 1
        Limbs<N> onew{};
        onew.w[0] = 1;
        kernel::SubFrom(d, onew);
        Scaled<N> minus = kernel::FromFixed(d, 0);
        Scaled<N> plus = kernel::FromFixed(OnePlusMinus(x, false), 0);
        sq = kernel::Normalize(kernel::Mul(minus, plus));
      } else {
        sq = kernel::Normalize(kernel::AddAligned(kernel::Normalize(kernel::Mul(as, as)), one, true));
      }
      return Logarithm(kernel::Sum(as, kernel::Sqrt(sq)), false);
    }
    case Inv::kAtanh: {
      if (a < kSmall) return Value(kernel::AtanhSeries(as));
      Limbs<N> x = Fixed<N>(a);
      Scaled<N> num = kernel::FromFixed(OnePlusMinus(x, false), 0), den = kernel::FromFixed(OnePlusMinus(x, true), 0);
      return Logarithm(kernel::Normalize(kernel::Mul(num, kernel::Inverse(den))), true);
    }
    case Inv::kAcoth: {
      if (a > kLarge) return Value(kernel::AtanhSeries(kernel::Inverse(as)));
      Limbs<N> x = Fixed<N>(a);
      Limbs<N> onew{};
      onew.w[0] = 1;
      Limbs<N> d = x;
      kernel::SubFrom(d, onew);
      Scaled<N> num = kernel::FromFixed(OnePlusMinus(x, false), 0), den = kernel::FromFixed(d, 0);
      return Logarithm(kernel::Normalize(kernel::Mul(num, kernel::Inverse(den))), true);
    }
    case Inv::kAsech: {
      // 0 < a < 1; a's bits below the last place (a tiny) are truncated in
      // 1 - a and 1 + a: 1 ulp of values near 1.
      Limbs<N> y = Fixed<N>(a);
      const uint64_t cut = ExactInFixed<N>(a) ? 0 : 1;
      Scaled<N> prod = kernel::Normalize(kernel::Mul(kernel::FromFixed(OnePlusMinus(y, true), cut),
                                                     kernel::FromFixed(OnePlusMinus(y, false), cut)));
      Scaled<N> w = kernel::Sum(one, kernel::Sqrt(prod));
      return Logarithm(kernel::Normalize(kernel::Mul(w, kernel::Inverse(as))), false);
    }
    case Inv::kAcsch: {
      Scaled<N> root = kernel::Sqrt(kernel::Sum(kernel::Mul(as, as), one));  // sqrt(a^2 + 1)
      if (a > kLarge) return Value(kernel::AtanhSeries(kernel::Inverse(root)));
      Scaled<N> w = kernel::Sum(one, root);
      return Logarithm(kernel::Normalize(kernel::Mul(w, kernel::Inverse(as))), false);
    }
  }
  return {};
}

template <int N>
bool Phase(Inv f, Extended a, bool negative, bool last, Extended* result) {
  Outcome<N> o = Compute<N>(f, a);
  Scaled<N> v;
  if (o.is_ln) {
    bool ln_negative;
    v.m = kernel::Magnitude(o.ln.v, &ln_negative);
    v.err = o.ln.err;
    v.e = o.half ? -1 : 0;
    v.negative = ln_negative != negative;
    if (kernel::IsZero(v.m)) return false;
  } else {
    v = o.v;
    v.negative = negative;
  }
  if (kernel::Decide(v, result)) return true;
  if (!last) return false;
  TEKU_KERNEL_PHASE(Counted::kHyperbolic, kernel::kUnproved);
  *result = kernel::Nearest(v);
  return true;
}

Extended Direct(Extended v) {
  TEKU_KERNEL_PHASE(Counted::kHyperbolic, kernel::kDirect);
  return v;
}

// The special values, as the identities above give them with MPFR's
// rules, and the arguments outside the domains (NaN). Below 2^-32, asinh x
// and atanh x round to x (they differ from it by less than |x|^3 / 3 <
// |x| 2^-65).
bool DirectValue(Inv f, Extended x, Extended* r) {
  const Extended a = fabs(x);
  const Extended signed_inf = signbit(x) ? -kInfinity : kInfinity;
  if (isnan(x)) {
    *r = kDefaultNaN;
    return true;
  }
  switch (f) {
    case Inv::kAsinh:
      if (x == 0 || isinf(x) || a < PowerOfTwo(-32)) {
        *r = x;
        return true;
      }
      return false;
    case Inv::kAcosh:
      if (!(x >= 1)) *r = kDefaultNaN;
      else if (x == 1) *r = 0;
      else if (isinf(x)) *r = x;
      else return false;
      return true;
    case Inv::kAtanh:
      if (a > 1) *r = kDefaultNaN;
      else if (a == 1) *r = signed_inf;
      else if (x == 0 || a < PowerOfTwo(-32)) *r = x;
      else return false;
      return true;
    case Inv::kAsech:  // acosh(1/y)
      if (x == 0) *r = signbit(x) ? kDefaultNaN : kInfinity;
      else if (x < 0 || x > 1 || isinf(x)) *r = kDefaultNaN;
      else if (x == 1) *r = 0;
      else return false;
      return true;
    case Inv::kAcsch:  // asinh(1/y)
      if (x == 0) *r = signed_inf;
      else if (isinf(x)) *r = signbit(x) ? -Extended(0) : Extended(0);
      else return false;
      return true;
    case Inv::kAcoth:  // atanh(1/y)
      if (x == 0 || a < 1) *r = kDefaultNaN;
      else if (a == 1) *r = signed_inf;
      else if (isinf(x)) *r = signbit(x) ? -Extended(0) : Extended(0);
      else return false;
      return true;
  }
  return false;
}

Extended Evaluate(Inv f, Extended x) {
  Extended r;
  if (DirectValue(f, x, &r)) return Direct(r);
  const Extended a = fabs(x);
  const bool negative = x < 0;  // the odd functions; acosh and asech see x > 0 only
  if (Phase<kernel::kFastWords>(f, a, negative, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kHyperbolic, kernel::kFast);
  } else if (Phase<kernel::kAccurateWords>(f, a, negative, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kHyperbolic, kernel::kAccurate);
  } else {
    TEKU_KERNEL_PHASE(Counted::kHyperbolic, kernel::kLast);
    Phase<kernel::kLastWords>(f, a, negative, true, &r);
  }
  return r;
}

}  // namespace

Extended KernelAsinh(Extended x) { return Evaluate(Inv::kAsinh, x); }
Extended KernelAcosh(Extended x) { return Evaluate(Inv::kAcosh, x); }
Extended KernelAtanh(Extended x) { return Evaluate(Inv::kAtanh, x); }
Extended KernelAsech(Extended x) { return Evaluate(Inv::kAsech, x); }
Extended KernelAcsch(Extended x) { return Evaluate(Inv::kAcsch, x); }
Extended KernelAcoth(Extended x) { return Evaluate(Inv::kAcoth, x); }

}  // namespace teku
