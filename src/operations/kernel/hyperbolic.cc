// The hyperbolic functions, correctly rounded, in the three phases of
// exp_log.cc (128, 256 and 512 fraction bits) over kernel/scaled.h.
//
// For a = |x| >= 2^-8: E = e^a (ExpFixed), 1/E by Newton's reciprocal;
// sinh a = (E - 1/E) / 2 and cosh a = (E + 1/E) / 2. The subtraction loses
// at most 8 bits (sinh a >= a, E < 2 a e^a / (1 - e^-2a) ...: E / (E - 1/E)
// <= 1 / (2 a) + 1 <= 2^7.1), which Normalize carries into the bound. For
// a < 2^-8: sinh a = a P(a^2), P = sum of z^j / (2j + 1)!, z = a^2 <
// 2^-16, by Horner to the term after which the rest is below 1/4 ulp (each
// step truncates once, each coefficient is within 1 ulp, the carried error
// shrinks by z: P within 4 ulps, with the 2 ulps of z times dP/dz < 1/5).
// tanh = sinh / cosh, coth = cosh / sinh, sech = 1 / cosh, csch = 1 /
// sinh, each a product or a reciprocal of scaled.h with its bound.
//
// None of these has an exact or midpoint value at a nonzero Extended
// argument (e^a is transcendental for algebraic a != 0, and so are the
// rational functions of it here), so the last phase is justified as for
// exp (see exp_log.cc).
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

enum class Hyp { kSinh, kCosh, kTanh, kCoth, kSech, kCsch };

template <int N>
struct SinhCosh {
  Scaled<N> s, c;
};

// sinh a and cosh a for a finite Extended a > 0, a <= 11401, normalized.
template <int N>
SinhCosh<N> Compute(Extended a) {
  SinhCosh<N> r;
  Scaled<N> e = kernel::ExpOf<N>(a);
  Scaled<N> inv = kernel::Inverse(e);
  r.c = kernel::TimesPowerOfTwo(kernel::Normalize(kernel::AddAligned(e, inv, false)), -1);
  if (a >= PowerOfTwo(-8)) {
    r.s = kernel::TimesPowerOfTwo(kernel::Normalize(kernel::AddAligned(e, inv, true)), -1);
    return r;
  }
  Limbs<N> x = kernel::FixedFromExtended<N>(a);  // within 1 ulp
  Limbs<N> z = kernel::MulFixed(x, x);           // within 2 ulps (x < 2^-8)
  constexpr int kTerms = kernel::TermsFor(64 * (N - 1), 16, true);
  static_assert(2 * kTerms + 1 <= 64, "kInverseFactorial has 65 rows");
  Limbs<N> p = kernel::Table<N>(kernel::kInverseFactorial[2 * kTerms + 1]);
  for (int j = kTerms - 1; j >= 0; --j) {
    p = kernel::MulFixed(p, z);
    kernel::AddTo(p, kernel::Table<N>(kernel::kInverseFactorial[2 * j + 1]));
  }
  Scaled<N> ps;
  ps.m = p;
  ps.err = 4;
  r.s = kernel::Normalize(kernel::Mul(kernel::FromExtended<N>(a), ps));
  return r;
}

template <int N>
bool Phase(Hyp f, Extended x, bool last, Extended* result) {
  const Extended a = fabs(x);
  SinhCosh<N> sc = Compute<N>(a);
  Scaled<N> v;
  switch (f) {
    case Hyp::kSinh: v = sc.s; break;
    case Hyp::kCosh: v = sc.c; break;
    case Hyp::kTanh: v = kernel::Mul(sc.s, kernel::Inverse(sc.c)); break;
    case Hyp::kCoth: v = kernel::Mul(sc.c, kernel::Inverse(sc.s)); break;
    case Hyp::kSech: v = kernel::Inverse(sc.c); break;
    case Hyp::kCsch: v = kernel::Inverse(sc.s); break;
  }
  v.negative = x < 0 && f != Hyp::kCosh && f != Hyp::kSech;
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

// The values that need no approximation: NaN, the zeros, the infinities;
// below 2^-32, sinh x and tanh x round to x (they differ from it by less
// than |x|^3 / 3 < |x| 2^-65) and cosh x and sech x to 1 (within x^2 / 2 <
// 2^-65 of it); from 23 on tanh and coth lie within 2 e^-46 < 2^-65 of +-1;
// beyond 11358 sinh and cosh exceed 2 kMaxFinite, and beyond 11401 sech
// and csch lie below 2^-16447, under half the smallest subnormal.
bool DirectValue(Hyp f, Extended x, Extended* r) {
  const bool odd = f != Hyp::kCosh && f != Hyp::kSech;
  const Extended a = fabs(x);
  const Extended one = odd && x < 0 ? Extended(-1) : Extended(1);
  if (isnan(x)) {
    *r = kDefaultNaN;
    return true;
  }
  if (x == 0 || isinf(x) || a < PowerOfTwo(-32)) {
    switch (f) {
      case Hyp::kSinh: *r = x; return true;
      case Hyp::kTanh: *r = isinf(x) ? one : x; return true;
      case Hyp::kCosh: *r = isinf(x) ? kInfinity : Extended(1); return true;
      case Hyp::kSech: *r = isinf(x) ? Extended(0) : Extended(1); return true;
      case Hyp::kCoth:
      case Hyp::kCsch:
        if (x == 0) {
          *r = signbit(x) ? -kInfinity : kInfinity;
          return true;
        }
        if (isinf(x)) {
          *r = f == Hyp::kCoth ? one : (x < 0 ? -Extended(0) : Extended(0));
          return true;
        }
        return false;  // tiny: 1/x and its correction are computed
    }
  }
  if (a >= 23 && (f == Hyp::kTanh || f == Hyp::kCoth)) {
    *r = one;
    return true;
  }
  if (a > 11358 && (f == Hyp::kSinh || f == Hyp::kCosh)) {
    *r = odd && x < 0 ? -kInfinity : kInfinity;
    return true;
  }
  if (a > 11401 && (f == Hyp::kSech || f == Hyp::kCsch)) {
    *r = odd && x < 0 ? -Extended(0) : Extended(0);
    return true;
  }
  return false;
}

Extended Evaluate(Hyp f, Extended x) {
  Extended r;
  if (DirectValue(f, x, &r)) return Direct(r);
  if (Phase<kernel::kFastWords>(f, x, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kHyperbolic, kernel::kFast);
  } else if (Phase<kernel::kAccurateWords>(f, x, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kHyperbolic, kernel::kAccurate);
  } else {
    TEKU_KERNEL_PHASE(Counted::kHyperbolic, kernel::kLast);
    Phase<kernel::kLastWords>(f, x, true, &r);
  }
  return r;
}

}  // namespace

Extended KernelSinh(Extended x) { return Evaluate(Hyp::kSinh, x); }
Extended KernelCosh(Extended x) { return Evaluate(Hyp::kCosh, x); }
Extended KernelTanh(Extended x) { return Evaluate(Hyp::kTanh, x); }
Extended KernelCoth(Extended x) { return Evaluate(Hyp::kCoth, x); }
Extended KernelSech(Extended x) { return Evaluate(Hyp::kSech, x); }
Extended KernelCsch(Extended x) { return Evaluate(Hyp::kCsch, x); }

}  // namespace teku
