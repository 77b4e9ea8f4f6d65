// The power x^y, the root x^(1/y) and the logarithm to a base, correctly
// rounded, over the fixed point of kernel/exp_log.h.
//
// x^y = exp(y ln x). ln x is taken one word wider than the exponential
// (kernel/exp_log.h gives its error, err_ln ulps of 64N bits): the product
// t = y ln x then has an error of |y| err_ln 2^-64N, and |y| is at most
// 11400 / |ln x| <= 11400 * 2^64.1 wherever the result lies in the range
// (|ln x| >= 2^-64.1 for every Extended x != 1): at most 2^78.4 err_ln
// ulps of the wider word, that is below 2^16 err_ln ulps of the
// exponential's 64 (N - 1) bits. The exponential adds its own error
// (13 + 3 err_t ulps) and the result is rounded by Ziv's test; the phases
// are those of exp_log.cc (128, 256, 512 fraction bits for the
// exponential), with the same argument for the last one, here over 2^158
// pairs of arguments: p = 64 + 158 + 64 bits is within the last phase.
//
// Exact results: x^y is a dyadic rational only when it is a rational power
// of a power of two, or an integer power of an integer root of x's odd
// part (ExactPower); those are found first and rounded from their exact
// value, so that a result that is a midpoint between two Extended values
// rounds to even, as no approximation could decide.
#include <algorithm>
#include <cstdint>

#include "operations/kernel/exp_log.h"
#include "operations/kernel/kernel.h"
#include "operations/kernel/phase_count.h"
#include "operations/kernel/wide.h"

namespace teku {
namespace {

using kernel::Counted;
using kernel::Limbs;
using kernel::u128;

bool IsInteger(Extended y) { return isfinite(y) && trunc(y) == y; }

// Whether y is an odd integer: below 2^64 (Extended's larger integers are
// even) and with its lowest bit set.
bool IsOddInteger(Extended y) {
  if (!IsInteger(y) || !(fabs(y) < 0x1p64)) return false;
  return (ToUint64(fabs(y)) & 1) != 0;
}

// x = m 2^e with m odd (x finite, positive).
struct OddForm {
  uint64_t m;
  int64_t e;
};
OddForm OddPart(Extended x) {
  const int field = ExponentField(x);
  uint64_t m = SignificandOf(x);
  int64_t e = (field == 0 ? 1 : field) - 16383 - 63;
  int tz = __builtin_ctzll(m);
  return {m >> tz, e + tz};
}

// b^k with overflow past 2^66 reported as false (b >= 2, k >= 1).
bool PowerFits(uint64_t b, uint64_t k, u128* out) {
  u128 r = 1;
  const u128 limit = static_cast<u128>(1) << 66;
  for (uint64_t i = 0; i < k; ++i) {
    r *= b;
    if (r >= limit) return false;
  }
  *out = r;
  return true;
}

// The integer k-th root of m when m is a k-th power (m >= 3 odd, k >= 1).
bool ExactRoot(uint64_t m, uint64_t k, uint64_t* root) {
  if (k == 1) {
    *root = m;
    return true;
  }
  if (k > 40) return false;  // 3^41 > 2^64
  uint64_t lo = 1, hi = uint64_t{1} << (64 / k + 1);
  while (lo < hi) {  // the largest s with s^k <= m
    uint64_t mid = lo + (hi - lo + 1) / 2;
    u128 p;
    if (PowerFits(mid, k, &p) && p <= m)
      lo = mid;
    else
      hi = mid - 1;
  }
  u128 p;
  if (!PowerFits(lo, k, &p) || p != m) return false;
  *root = lo;
  return true;
}

// m^(a/b) 2^(e a/b) for x = m 2^e, m odd > 1, 1 <= a <= 64, 1 <= b: when
// m is a b-th power s^b, e a / b is whole and s^a < 2^66, the value
// s^a 2^(e a / b) rounded once (true); false otherwise (the value is then
// irrational, or a whole number of 67 bits or more: neither an Extended
// nor a midpoint).
bool OddPower(OddForm f, uint64_t a, uint64_t b, Extended* result) {
  uint64_t s;
  if (!ExactRoot(f.m, b, &s)) return false;
  if ((f.e * static_cast<int64_t>(a)) % static_cast<int64_t>(b) != 0) return false;
  u128 v;
  if (!PowerFits(s, a, &v)) return false;
  const int64_t q = f.e * static_cast<int64_t>(a) / static_cast<int64_t>(b);
  const uint64_t words[2] = {static_cast<uint64_t>(v >> 64), static_cast<uint64_t>(v)};
  // v 2^q = 0.words 2^(128 + q).
  *result = kernel::RoundToExtended(false, 128 + q, words, 2);
  return true;
}

// 2^q rounded once (a power of two, or 0 or infinity beyond the range).
Extended PowerOfTwoRounded(__int128 q) {
  if (q > 20000) return kInfinity;
  if (q < -20000) return 0;
  const uint64_t half = kIntegerBit;  // 0.1 in binary: 2^q = 0.1 2^(q + 1)
  return kernel::RoundToExtended(false, static_cast<int64_t>(q) + 1, &half, 1);
}

// x^y for finite x > 0, x != 1, finite y != 0, when it is a dyadic
// rational: true, with the value rounded once.
//
// x = m 2^e with m odd, |y| = a 2^c with a odd. If m = 1, x^y = 2^(e y):
// a power of two when e y is whole, irrational otherwise. If m > 1, m^y is
// rational only for y = a / 2^k (k = -c >= 0) with m a 2^k-th power s^(2^k),
// and then it is s^a for y > 0 and 1 / s^a, not dyadic, for y < 0; and
// 2^(e y) must be whole too, or the product is irrational. s >= 3 and
// s^(2^k) = m < 2^64 bound 2^k by 40; only s^a < 2^66 (a <= 41) is of
// interest here, an Extended or a midpoint: a larger whole result has at
// least 67 significant bits and is neither, and the approximation decides
// it (as any irrational result).
bool PowExact(Extended x, Extended y, Extended* result) {
  OddForm f = OddPart(x);
  OddForm g = OddPart(fabs(y));
  const bool negative = y < 0;
  if (f.m == 1) {
    __int128 q;
    if (g.e >= 0) {
      if (g.e > 40) {  // |e y| >= 2^41
        *result = (f.e > 0) != negative ? kInfinity : Extended(0);
        return true;
      }
      q = static_cast<__int128>(f.e) * g.m * (static_cast<__int128>(1) << g.e);
    } else {
      if (-g.e > 15 || f.e % (int64_t{1} << -g.e) != 0) return false;  // |e| < 2^15
      q = static_cast<__int128>(f.e / (int64_t{1} << -g.e)) * g.m;
    }
    *result = PowerOfTwoRounded(negative ? -q : q);
    return true;
  }
  if (negative) return false;
  uint64_t a, b;
  if (g.e >= 0) {
    if (g.e > 6 || (g.m << g.e) > 64) return false;
    a = g.m << g.e;
    b = 1;
  } else {
    if (-g.e > 5 || g.m > 64) return false;
    a = g.m;
    b = uint64_t{1} << -g.e;
  }
  return OddPower(f, a, b, result);
}

// t = y * L (L = ln x, two's complement in N + 1 words) as a fixed-point
// value of N words, and its error in ulps of N words (saturated: a bound
// too coarse makes the phase's test fail); the caller has checked |t| <
// 11400 in Extended arithmetic.
template <int N>
Limbs<N> TimesY(const kernel::LnValue<N + 1>& ln, Extended y, uint64_t* err) {
  bool negative;
  Limbs<N + 1> l = kernel::Magnitude(ln.v, &negative);
  if (y < 0) negative = !negative;
  const int field = ExponentField(y);
  const uint64_t my = SignificandOf(y);
  const int64_t ey = (field == 0 ? 1 : field) - 16383 - 63;  // |y| = my 2^ey
  Limbs<N + 2> p = kernel::MulWord(l, my);  // two integer words, N fraction words
  if (ey >= 0)
    p = kernel::ShiftLeft(p, static_cast<int>(ey));
  else
    p = -ey >= 64 * (N + 2) ? Limbs<N + 2>{} : kernel::ShiftRight(p, static_cast<int>(-ey));
  Limbs<N> t{};
  for (int i = 0; i < N; ++i) t.w[i] = p.w[i + 1];  // drops the last word: < 1 ulp
  if (negative) kernel::Negate(t);
  // |y| err_ln ulps of N + 1 words, in ulps of N words: my err_ln 2^(ey -
  // 64), saturated when it does not fit (never where |t| < 11400: |y| <
  // 2^78.4 there), and 2 for the truncations.
  const u128 scaled = static_cast<u128>(my) * ln.err;
  const int64_t shift = ey - 64;
  if (shift >= 0 || (-shift < 128 && (scaled >> -shift) >= kernel::kSaturatedError))
    *err = kernel::kSaturatedError;
  else
    *err = kernel::SaturatingAdd(-shift >= 128 ? 0 : static_cast<uint64_t>(scaled >> -shift), 2);
  return t;
}

// |x|^y for finite x > 0, x != 1, finite y != 0, at N words, the result's
// sign given.
template <int N>
bool PowPhase(Extended x, Extended y, bool negative, bool last, Extended* result) {
  kernel::LnValue<N + 1> ln = kernel::LnFixed<N + 1>(x);
  uint64_t err_t;
  Limbs<N> t = TimesY<N>(ln, y, &err_t);
  bool t_negative;
  Limbs<N> t_mag = kernel::Magnitude(t, &t_negative);
  const Extended t_near = kernel::RoundToExtended(t_negative, 64, t_mag);
  kernel::ExpValue<N> v = kernel::ExpFixed<N>(t, t_near, err_t);
  if (kernel::RoundsUnambiguously(negative, 64 + v.n, v.m, v.err, result)) return true;
  if (!last) return false;
  TEKU_KERNEL_PHASE(Counted::kPow, kernel::kUnproved);
  *result = kernel::RoundToExtended(negative, 64 + v.n, v.m);
  return true;
}

Extended Direct(Extended v) {
  TEKU_KERNEL_PHASE(Counted::kPow, kernel::kDirect);
  return v;
}

// |x|^y with the sign given, x finite nonzero, y finite nonzero, x != 1.
Extended PowFinite(Extended ax, Extended y, bool negative) {
  Extended r;
  if (PowExact(ax, y, &r)) return Direct(negative ? -r : r);
  // The size of y ln x, to a few bits, from a rounded ln x.
  Extended t_near;
  {
    kernel::LnValue<kernel::kFastWords> l = kernel::LnFixed<kernel::kFastWords>(ax);
    bool ln_negative;
    Limbs<kernel::kFastWords> mag = kernel::Magnitude(l.v, &ln_negative);
    t_near = kernel::RoundToExtended(ln_negative, 64, mag) * y;
  }
  // Beyond 11357 the power exceeds kMaxFinite e^0.47; below -11400 it is
  // under half the smallest subnormal (t_near is within 2^-40 of t).
  if (t_near > 11357) return Direct(negative ? -kInfinity : kInfinity);
  if (t_near < -11400) return Direct(negative ? -Extended(0) : Extended(0));
  // Within 2^-70 of 0, e^t rounds to 1 (as for exp).
  if (fabs(t_near) < PowerOfTwo(-70)) return Direct(negative ? Extended(-1) : Extended(1));
  if (PowPhase<kernel::kFastWords>(ax, y, negative, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kPow, kernel::kFast);
  } else if (PowPhase<kernel::kAccurateWords>(ax, y, negative, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kPow, kernel::kAccurate);
  } else {
    TEKU_KERNEL_PHASE(Counted::kPow, kernel::kLast);
    PowPhase<kernel::kLastWords>(ax, y, negative, true, &r);
  }
  return r;
}

// x^(1/y) for finite x > 0, x != 1, finite y != 0, when it is a dyadic
// rational (the argument of PowExact, with 1/y = 2^-c / a for |y| = a 2^c,
// a odd): x = 2^e gives 2^(e / y), whole when a 2^c divides e (c >= 0) or
// a divides e (c < 0); x = m 2^e with m > 1 needs y > 0, m a (a 2^c)-th
// power for c >= 0, or an a-th power whose root is raised to 2^-c.
bool RootExact(Extended x, Extended y, Extended* result) {
  OddForm f = OddPart(x);
  OddForm g = OddPart(fabs(y));
  const bool negative = y < 0;
  if (f.m == 1) {
    __int128 q;
    if (g.e >= 0) {
      if (g.e > 15 || g.m > (uint64_t{1} << 15)) return false;  // |e| < 2^15, e != 0
      const int64_t den = static_cast<int64_t>(g.m) << g.e;
      if (f.e % den != 0) return false;
      q = f.e / den;
    } else {
      if (g.m > (uint64_t{1} << 15) || f.e % static_cast<int64_t>(g.m) != 0) return false;
      if (-g.e > 40) {  // |e / y| >= 2^41
        *result = (f.e > 0) != negative ? kInfinity : Extended(0);
        return true;
      }
      q = static_cast<__int128>(f.e / static_cast<int64_t>(g.m)) * (static_cast<__int128>(1) << -g.e);
    }
    *result = PowerOfTwoRounded(negative ? -q : q);
    return true;
  }
  if (negative) return false;
  if (g.e >= 0) {
    if (g.e > 6 || (g.m << g.e) > 64) return false;
    return OddPower(f, 1, g.m << g.e, result);
  }
  if (-g.e > 6 || g.m > 64) return false;
  return OddPower(f, uint64_t{1} << -g.e, g.m, result);
}

// t = L / y (L = ln x, two's complement in N + 1 words, within err_ln
// ulps) as a fixed-point value of N words. |y| = my 2^ey; |L| / my is
// taken with two fraction words more (its truncation, 2^-128 ulps of N + 1
// words, stays below 1 ulp of t however far 2^-ey scales it, since |t| <
// 11400 and |L| >= 2^-64.1 keep -ey below 142), scaled by 2^-ey, cut to N
// words (2 ulps). The error of L becomes err_ln 2^-64N / |y| <= err_ln
// 2^(-127 - ey) ulps of t.
template <int N>
Limbs<N> OverY(const kernel::LnValue<N + 1>& ln, Extended y, uint64_t* err) {
  bool negative;
  Limbs<N + 1> l = kernel::Magnitude(ln.v, &negative);
  if (y < 0) negative = !negative;
  const int field = ExponentField(y);
  const uint64_t my = SignificandOf(y);
  const int64_t ey = (field == 0 ? 1 : field) - 16383 - 63;  // |y| = my 2^ey
  // One integer word more on top, two fraction words more below.
  Limbs<N + 4> p = kernel::ShiftRight(kernel::Resize<N + 4>(l), 64);
  kernel::DivWord(p, my);
  if (ey <= 0)
    p = -ey >= 64 * (N + 4) ? Limbs<N + 4>{} : kernel::ShiftLeft(p, static_cast<int>(-ey));
  else
    p = ey >= 64 * (N + 4) ? Limbs<N + 4>{} : kernel::ShiftRight(p, static_cast<int>(ey));
  Limbs<N> t{};
  for (int i = 0; i < N; ++i) t.w[i] = p.w[i + 1];
  if (negative) kernel::Negate(t);
  const int64_t shift = -127 - ey;
  if (shift > 0)
    *err = kernel::SaturatingAdd(kernel::SaturatingShift(ln.err, shift > 60 ? 60 : static_cast<int>(shift)), 3);
  else
    *err = kernel::SaturatingAdd(kernel::Shrink(ln.err, -shift > 64 ? 64 : static_cast<int>(-shift)), 3);
  if (-ey >= 142) *err = kernel::kSaturatedError;  // outside the range the argument covers
  return t;
}

template <int N>
bool RootPhase(Extended x, Extended y, bool last, Extended* result) {
  kernel::LnValue<N + 1> ln = kernel::LnFixed<N + 1>(x);
  uint64_t err_t;
  Limbs<N> t = OverY<N>(ln, y, &err_t);
  bool t_negative;
  Limbs<N> t_mag = kernel::Magnitude(t, &t_negative);
  const Extended t_near = kernel::RoundToExtended(t_negative, 64, t_mag);
  kernel::ExpValue<N> v = kernel::ExpFixed<N>(t, t_near, err_t);
  if (kernel::RoundsUnambiguously(false, 64 + v.n, v.m, v.err, result)) return true;
  if (!last) return false;
  TEKU_KERNEL_PHASE(Counted::kPow, kernel::kUnproved);
  *result = kernel::RoundToExtended(false, 64 + v.n, v.m);
  return true;
}

// ln x / ln y at N + 1 words: both normalized to [1, 2) (a 2^sa, d 2^sd),
// a times the reciprocal of d (wide.h: 4 ulps), one truncation. a and d
// carry err_x 2^-sa and err_y 2^-sd ulps; the quotient, below 2, carries
// err_a + 2 (err_d + 4) + 1.
template <int N>
bool LogBasePhase(Extended x, Extended y, bool last, Extended* result) {
  constexpr int W = N + 1;
  kernel::LnValue<W> lx = kernel::LnFixed<W>(x), ly = kernel::LnFixed<W>(y);
  bool nx, ny;
  Limbs<W> a = kernel::Magnitude(lx.v, &nx), d = kernel::Magnitude(ly.v, &ny);
  const int za = kernel::LeadingZeros(a), zd = kernel::LeadingZeros(d);
  // The leading bit to bit 0 of the integer word (position 63).
  const int sa = 63 - za, sd = 63 - zd;  // value = normalized * 2^s
  a = sa >= 0 ? kernel::ShiftRight(a, sa) : kernel::ShiftLeft(a, -sa);
  d = sd >= 0 ? kernel::ShiftRight(d, sd) : kernel::ShiftLeft(d, -sd);
  // The errors, in ulps of the normalized values: err_x 2^-sa and err_y
  // 2^-sd, which for a logarithm near 0 (s down to -65) exceed a word: they
  // are carried as a count of units of 2^S ulps, S the larger of the two
  // scalings, each rounded up.
  const int64_t S = std::max<int64_t>({0, -sa, -sd});
  auto units = [S](uint64_t err, int64_t s) -> uint64_t {  // err 2^-s in units of 2^S, rounded up
    return kernel::Shrink(err, static_cast<int>(std::min<int64_t>(64, s + S)));
  };
  const uint64_t err_a = units(lx.err, sa), err_d = units(ly.err, sd);
  Limbs<W> q = kernel::MulFixed(a, kernel::Reciprocal(d));
  // err_a + 2 (err_d + 4) + 1 ulps, the constant terms within one unit.
  const uint64_t constant = S >= 4 ? 1 : (9 + (uint64_t{1} << S) - 1) >> S;  // 9 ulps in units, rounded up
  const uint64_t err =
      kernel::SaturatingAdd(kernel::SaturatingAdd(err_a, kernel::SaturatingShift(err_d, 1)), constant);
  const bool negative = nx != ny;
  const int64_t exponent = 64 + sa - sd;
  if (kernel::RoundsUnambiguously(negative, exponent, q, err, result, static_cast<int>(S))) return true;
  if (!last) return false;
  TEKU_KERNEL_PHASE(Counted::kPow, kernel::kUnproved);
  *result = kernel::RoundToExtended(negative, exponent, q);
  return true;
}

}  // namespace

// The special cases are those of IEEE 754 pow, which mpfr_pow follows.
Extended KernelPow(Extended x, Extended y) {
  if (y == 0 || x == 1) return Direct(1);
  if (isnan(x) || isnan(y)) return Direct(kDefaultNaN);
  if (isinf(y)) {
    if (x == -1) return Direct(1);
    bool big = fabs(x) > 1;
    return Direct((big == (y > 0)) ? kInfinity : Extended(0));
  }
  const bool odd = IsOddInteger(y);
  if (isinf(x) || x == 0) {
    // x^y for x = +-0 is +-0 (y > 0) or +-inf (y < 0), the sign kept for
    // odd y only; for x = +-inf the other way round.
    bool zero_result = (x == 0) == (y > 0);
    bool keep_sign = odd && signbit(x);
    Extended v = zero_result ? Extended(0) : kInfinity;
    return Direct(keep_sign ? -v : v);
  }
  if (x < 0) {
    if (!IsInteger(y)) return Direct(kDefaultNaN);
    if (x == -1) return Direct(odd ? Extended(-1) : Extended(1));
    return PowFinite(-x, y, odd);
  }
  return PowFinite(x, y, false);
}

}  // namespace teku

namespace teku {

// x^(1/y) as exp(ln x / y), the special values as MPFR gives them for that
// formula: NaN for x <= 0, y = 0 and NaNs; ln x / y infinite or zero at the
// infinities.
Extended KernelRoot(Extended x, Extended y) {
  if (y == 0 || !(x > 0) || isnan(y)) return Direct(kDefaultNaN);
  if (isinf(x)) return Direct(isinf(y) ? kDefaultNaN : y > 0 ? kInfinity : Extended(0));
  if (isinf(y) || x == 1) return Direct(1);
  Extended r;
  if (RootExact(x, y, &r)) return Direct(r);
  Extended t_near;
  {
    kernel::LnValue<kernel::kFastWords> l = kernel::LnFixed<kernel::kFastWords>(x);
    bool ln_negative;
    Limbs<kernel::kFastWords> mag = kernel::Magnitude(l.v, &ln_negative);
    t_near = kernel::RoundToExtended(ln_negative, 64, mag) / y;
  }
  if (t_near > 11357) return Direct(kInfinity);
  if (t_near < -11400) return Direct(0);
  if (fabs(t_near) < PowerOfTwo(-70)) return Direct(1);
  if (RootPhase<kernel::kFastWords>(x, y, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kPow, kernel::kFast);
  } else if (RootPhase<kernel::kAccurateWords>(x, y, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kPow, kernel::kAccurate);
  } else {
    TEKU_KERNEL_PHASE(Counted::kPow, kernel::kLast);
    RootPhase<kernel::kLastWords>(x, y, true, &r);
  }
  return r;
}

// ln x / ln y: NaN for x <= 0, y <= 0, y = 1 and NaNs; a signed zero for x
// = 1 or y = +inf, a signed infinity for x = +inf (NaN when y is too).
// The quotient is never a midpoint: ln x / ln y is rational only for x =
// c^p, y = c^q, and then p / q has far fewer than 65 significant bits.
Extended KernelLogBase(Extended x, Extended y) {
  if (!(x > 0) || !(y > 0) || y == 1) return Direct(kDefaultNaN);
  if (isinf(x)) return Direct(isinf(y) ? kDefaultNaN : y > 1 ? kInfinity : -kInfinity);
  if (isinf(y)) return Direct(x < 1 ? -Extended(0) : Extended(0));
  if (x == 1) return Direct(y > 1 ? Extended(0) : -Extended(0));
  Extended r;
  if (LogBasePhase<kernel::kFastWords>(x, y, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kPow, kernel::kFast);
  } else if (LogBasePhase<kernel::kAccurateWords>(x, y, false, &r)) {
    TEKU_KERNEL_PHASE(Counted::kPow, kernel::kAccurate);
  } else {
    TEKU_KERNEL_PHASE(Counted::kPow, kernel::kLast);
    LogBasePhase<kernel::kLastWords>(x, y, true, &r);
  }
  return r;
}

}  // namespace teku
