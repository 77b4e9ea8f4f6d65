// A wide value with a binary exponent and its error bound, for the
// functions whose steps span many magnitudes (the hyperbolic family, the
// binomial): |value| = m 2^e, m in fixed point of N words (kernel/wide.h),
// normalized to [1, 2) by Normalize, within err ulps of m's last word.
#ifndef TEKU_OPERATIONS_KERNEL_SCALED_H_
#define TEKU_OPERATIONS_KERNEL_SCALED_H_

#include <cstdint>

#include "operations/kernel/exp_log.h"
#include "operations/kernel/wide.h"
#include "values/extended.h"

namespace teku::kernel {

// Saturating error arithmetic (kernel/wide.h): a saturated bound makes
// every rounding test fail, and the phase hands over.
inline constexpr uint64_t kErrCap = kSaturatedError;
constexpr uint64_t CapAdd(uint64_t a, uint64_t b) { return SaturatingAdd(a, b); }
constexpr uint64_t CapShift(uint64_t a, int s) { return SaturatingShift(a, s); }

template <int N>
struct Scaled {
  Limbs<N> m{};
  int64_t e = 0;
  uint64_t err = 0;
  bool negative = false;
};

// m moved so that its leading bit is bit 0 of the integer word: shifting
// left multiplies the error, shifting right divides it (and truncates: 1
// ulp more). m must not be zero.
template <int N>
constexpr Scaled<N> Normalize(Scaled<N> v) {
  const int s = 63 - LeadingZeros(v.m);  // value = normalized 2^s
  if (s > 0) {
    v.m = ShiftRight(v.m, s);
    v.err = SaturatingAdd(Shrink(v.err, s), 1);
  } else if (s < 0) {
    v.m = ShiftLeft(v.m, -s);
    v.err = CapShift(v.err, -s);
  }
  v.e += s;
  return v;
}

// An Extended (finite, nonzero) exactly.
template <int N>
constexpr Scaled<N> FromExtended(Extended x) {
  Scaled<N> v;
  const int field = ExponentField(x);
  uint64_t m = SignificandOf(x);
  int64_t e = (field == 0 ? 1 : field) - 16383;
  const int lz = __builtin_clzll(m);
  m <<= lz;
  e -= lz;
  v.m.w[0] = 1;
  if (N > 1) v.m.w[1] = m << 1;
  v.e = e;
  v.negative = SignBit(x);
  return v;
}

// Products of normalized values (m < 2 each, the product below 4): the
// errors each scaled by the other factor (< 2), one truncation.
template <int N>
constexpr Scaled<N> Mul(const Scaled<N>& a, const Scaled<N>& b) {
  Scaled<N> r;
  r.m = MulFixed(a.m, b.m);
  r.e = a.e + b.e;
  r.err = CapAdd(CapAdd(CapShift(a.err, 1), CapShift(b.err, 1)), 2);  // and the product of the errors
  r.negative = a.negative != b.negative;
  return r;
}

// 1 / a for a normalized a: the reciprocal of m within 4 ulps, and a's
// error, relative (err ulps of m >= 1), leaves at most err ulps in 1 / m
// <= 1.
template <int N>
constexpr Scaled<N> Inverse(const Scaled<N>& a) {
  Scaled<N> r;
  r.m = Reciprocal(a.m);
  r.e = -a.e;
  r.err = CapAdd(a.err, 4);
  r.negative = a.negative;
  return r;
}

// a + b or a - b (subtract) for non-negative normalized a >= b, at a's
// exponent: b shifted right (1 ulp more), the errors added. The result
// is not normalized (it lies in [0, 4)); for a subtraction the caller
// knows it is positive.
template <int N>
constexpr Scaled<N> AddAligned(const Scaled<N>& a, const Scaled<N>& b, bool subtract) {
  Scaled<N> r = a;
  const int64_t d = a.e - b.e;
  Limbs<N> bm = d >= 64 * N ? Limbs<N>{} : ShiftRight(b.m, static_cast<int>(d));
  uint64_t berr = SaturatingAdd(Shrink(b.err, d >= 64 ? 64 : static_cast<int>(d)), 1);
  if (subtract)
    SubFrom(r.m, bm);
  else
    AddTo(r.m, bm);
  r.err = CapAdd(CapAdd(a.err, berr), 1);
  return r;
}

// Halving or doubling: exact.
template <int N>
constexpr Scaled<N> TimesPowerOfTwo(Scaled<N> v, int k) {
  v.e += k;
  return v;
}

// Ziv's test on v (kernel/wide.h).
template <int N>
constexpr bool Decide(const Scaled<N>& v, Extended* result) {
  return RoundsUnambiguously(v.negative, 64 + v.e, v.m, v.err, result);  // fails when saturated
}
template <int N>
constexpr Extended Nearest(const Scaled<N>& v) {
  return RoundToExtended(v.negative, 64 + v.e, v.m);
}

// e^t for a finite Extended t, |t| < 11500: ExpFixed of t's fixed form
// (within 1 ulp), normalized.
template <int N>
constexpr Scaled<N> ExpOf(Extended t) {
  Limbs<N> f = FixedFromExtended<N>(t);
  if (t < 0) Negate(f);
  ExpValue<N> v = ExpFixed<N>(f, t, 1);
  Scaled<N> r;
  r.m = v.m;
  r.e = v.n;
  r.err = v.err;
  return Normalize(r);
}

// a + b of non-negative normalized values in either order, normalized.
template <int N>
constexpr Scaled<N> Sum(const Scaled<N>& a, const Scaled<N>& b) {
  return Normalize(a.e >= b.e ? AddAligned(a, b, false) : AddAligned(b, a, false));
}

// 1 exactly.
template <int N>
constexpr Scaled<N> One() {
  Scaled<N> v;
  v.m.w[0] = 1;
  return v;
}

// A fixed-point value of N words (one integer word), nonzero, within err
// ulps, normalized.
template <int N>
constexpr Scaled<N> FromFixed(const Limbs<N>& m, uint64_t err) {
  Scaled<N> v;
  v.m = m;
  v.err = err;
  return Normalize(v);
}

// sqrt of a normalized value: m 2^e with e made even (m in [1, 4)), y =
// 1/sqrt(m) by Newton's iteration y' = y (3 - m y^2) / 2 from the Extended
// 1/sqrt(m) (relative error below 2^-62; each step leaves 1.5 e^2, so
// 2b - 1 bits from b, and truncations of a few ulps that the next step
// corrects), then sqrt(m) = m y: the last step's truncations, below 4
// ulps in y, times m < 4, and the input's relative error halved.
template <int N>
constexpr Scaled<N> Sqrt(const Scaled<N>& v) {
  Limbs<N> m = v.m;
  int64_t e = v.e;
  uint64_t err = v.err;
  if (e & 1) {
    m = ShiftLeft(m, 1);
    e -= 1;
    err = CapShift(err, 1);
  }
  const Extended me = RoundToExtended(false, 64, m);
  Limbs<N> y = FixedFromExtended<N>(Extended(1) / sqrt(me));
  for (int bits = 61; bits < 64 * (N - 1) + 2; bits = 2 * bits - 1) {
    Limbs<N> myy = MulFixed(m, MulFixed(y, y));
    Limbs<N> three{};
    three.w[0] = 3;
    SubFrom(three, myy);
    y = ShiftRight(MulFixed(y, three), 1);
  }
  Scaled<N> r;
  r.m = MulFixed(m, y);
  r.e = e / 2;
  r.err = CapAdd(Shrink(err, 1), 16);
  return Normalize(r);
}

// ln of a positive normalized value (LnOfFixed), in two's complement.
template <int N>
constexpr LnValue<N> LnOf(const Scaled<N>& v) {
  return LnOfFixed<N>(v.m, v.e, false, v.err);
}

// atanh u = u Q(u^2), Q = sum of z^n / (2n + 1), for |u| < 2^-8 (z <
// 2^-16), normalized u: z within 2 ulps as a fixed-point value, Q by
// Horner to the term after which the rest is below 1/4 ulp (truncations
// and coefficients, the carried error shrinking by z: 4 ulps, and z's 2
// ulps times dQ/dz < 1/2), then the product.
template <int N>
constexpr Scaled<N> AtanhSeries(const Scaled<N>& u) {
  Scaled<N> zs = Mul(u, u);
  const int64_t shift = -zs.e;  // >= 16
  Limbs<N> z = shift >= 64 * N ? Limbs<N>{} : ShiftRight(zs.m, static_cast<int>(shift));
  constexpr int kTerms = TermsFor(64 * (N - 1), 16, false);
  static_assert(2 * kTerms + 1 <= 80, "kInverse has 81 rows");
  Limbs<N> q = Table<N>(kInverse[2 * kTerms + 1]);
  for (int n = kTerms - 1; n >= 0; --n) {
    q = MulFixed(q, z);
    AddTo(q, Table<N>(kInverse[2 * n + 1]));
  }
  Scaled<N> qs;
  qs.m = q;
  qs.err = 6;
  Scaled<N> r = Normalize(Mul(u, qs));
  r.negative = u.negative;
  return r;
}

}  // namespace teku::kernel

#endif  // TEKU_OPERATIONS_KERNEL_SCALED_H_
