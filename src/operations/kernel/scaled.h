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

// Errors beyond this make every rounding test fail (the phase hands over).
inline constexpr uint64_t kErrCap = ~uint64_t{0} >> 8;

constexpr uint64_t CapAdd(uint64_t a, uint64_t b) { return a > kErrCap - b ? kErrCap : a + b; }
constexpr uint64_t CapShift(uint64_t a, int s) {  // a 2^s, s >= 0
  return s >= 40 || a > (kErrCap >> s) ? kErrCap : a << s;
}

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
    v.err = (v.err >> s) + 2;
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
  uint64_t berr = d >= 40 ? 1 : (b.err >> d) + 1;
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
  return RoundsUnambiguously(v.negative, 64 + v.e, v.m, v.err, result);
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

}  // namespace teku::kernel

#endif  // TEKU_OPERATIONS_KERNEL_SCALED_H_
