// The exponential and the logarithm in fixed point of N words (one integer
// word, 64(N - 1) fraction bits, kernel/wide.h), each with a bound on its
// error in units of the last place (ulp = 2^-64(N-1)). The kernel's
// functions (exp, ln, log10, the power, the hyperbolic family) are built on
// these two and round their results with Ziv's test (RoundsUnambiguously).
//
// Stack: a few Limbs<2N> at a time, under 1 KiB for N <= 10.
#ifndef TEKU_OPERATIONS_KERNEL_EXP_LOG_H_
#define TEKU_OPERATIONS_KERNEL_EXP_LOG_H_

#include <cstdint>

#include "operations/kernel/exp_log_tables.h"
#include "operations/kernel/wide.h"
#include "values/extended.h"

// Terms left out of the exponential's series, on purpose: only the
// verification program sets it, to show that it finds a broken bound.
#ifndef TEKU_KERNEL_BREAK_BOUND
#define TEKU_KERNEL_BREAK_BOUND 0
#endif

namespace teku::kernel {

// The widths of the three phases, the same for every function: the fast
// one (128 fraction bits), the accurate one (256), the last one (512).
inline constexpr int kFastWords = 3;
inline constexpr int kAccurateWords = 5;
inline constexpr int kLastWords = 9;

// A table entry cut to N words: below 1 ulp from the truncation, 2^-641
// from the table's own rounding; 1 ulp in all.
template <int N>
constexpr Limbs<N> Table(const Limbs<kTableWords>& t) {
  static_assert(N <= kTableWords);
  return Resize<N>(t);
}

// The number of Taylor terms after which the rest of a series whose k-th
// term is at most 2^-(bits k) / k! lies below 2^-(F + 2), F = 64 (N - 1):
// the smallest K with (K + 1) bits + log2 (K + 1)! >= F + 2, the factorial's
// logarithm taken from below (floor of log2 of each factor).
constexpr int TermsFor(int fraction_bits, int bits_per_term, bool factorial) {
  int total = 0;
  for (int k = 1;; ++k) {
    total += bits_per_term;
    if (factorial)
      for (int v = k; v > 1; v >>= 1) ++total;
    if (total >= fraction_bits + 2) return k - 1;
  }
}

template <int N>
struct ExpValue {
  Limbs<N> m;       // in [1, 2.03): exp t = m 2^n
  int64_t n;
  uint64_t err;     // |m - exact / 2^n| <= err ulps
};

// exp t for a fixed-point t (two's complement, |t| < 11400) known within
// err_t ulps, with t_near an Extended within 2^-20 relative of it (for the
// first estimate of the reduction).
//
// Reduction: t = k ln2/4096 + r with 0 <= r < ln2/4096 < 2^-12.5; k is
// estimated in Extended arithmetic (the same bits on either backend) and
// corrected until r lies in range. k ln2/4096 is formed as k (ln2 2^20)
// shifted right by 32 bits: |k| < 2^27 times the table's 1 ulp, shifted,
// is below 1 ulp, and the shift truncates once more: 2 ulps; each
// correction adds or subtracts ln2/4096 cut to N words, 1 ulp more. So r
// is within err_r = err_t + 2 + (corrections) ulps.
// exp t = 2^n 2^(j1/64) 2^(j2/4096) exp r, k = 4096 n + 64 j1 + j2.
// Polynomial: Horner on the Taylor series of exp r to K terms (TermsFor:
// the rest is below 1/4 ulp). Each step truncates once (< 1 ulp), each
// coefficient is within 1 ulp, and the error carried from the step before
// shrinks by r < 2^-12.5: under 3 ulps, plus e^r err_r < 1.0002 err_r.
// Products: 2^(j1/64) 2^(j2/4096) < 2.02, within 1.011 + 2 + 1 < 5 ulps
// (two table entries and one truncation); times the polynomial (< 1.0002):
// 2.02 (3 + 1.0002 err_r) + 1.0002 * 5 + 1 < 13 + 3 err_r.
template <int N>
constexpr ExpValue<N> ExpFixed(const Limbs<N>& t, Extended t_near, uint64_t err_t) {
  const Limbs<N> ls = Table<N>(kLn2Times2To20);
  const Limbs<N> l = ShiftRight(ls, 32);
  // 4096 / ln 2 to a few digits is enough for the estimate.
  int64_t k = static_cast<int64_t>(floor(t_near * Extended(5909.628257)));
  Limbs<N> r = t;
  {
    uint64_t mag = static_cast<uint64_t>(k < 0 ? -k : k);
    Limbs<N> kl = ShiftRight(MulFixedByWord(ls, mag), 32);
    if (k < 0)
      AddTo(r, kl);
    else
      SubFrom(r, kl);
  }
  uint64_t err_r = err_t + 2;
  while (IsNegative(r)) {
    AddTo(r, l);
    --k;
    ++err_r;
  }
  while (Compare(r, l) >= 0) {
    SubFrom(r, l);
    ++k;
    ++err_r;
  }
  constexpr int kTerms = TermsFor(64 * (N - 1), 12, true) - TEKU_KERNEL_BREAK_BOUND;
  static_assert(kTerms <= 64, "kInverseFactorial has 65 rows");
  Limbs<N> p = Table<N>(kInverseFactorial[kTerms]);
  for (int i = kTerms - 1; i >= 0; --i) {
    p = MulFixed(p, r);
    AddTo(p, Table<N>(kInverseFactorial[i]));
  }
  const int64_t j = k & 4095;
  Limbs<N> m = MulFixed(Table<N>(kExp2Coarse[j >> 6]), Table<N>(kExp2Fine[j & 63]));
  m = MulFixed(m, p);
  return {m, (k - j) / 4096, 13 + 3 * err_r};
}

template <int N>
struct LnValue {
  Limbs<N> v;    // ln x in two's complement
  uint64_t err;  // |v - ln x| <= err ulps
};

// ln x for a finite x > 0 (x = 1 included: 0 exactly), N >= 3.
//
// x = 2^e y, y in [1, 2) with 63 fraction bits. Two steps of reduction by
// short factors: c1 = ceil(2^16 / (128 + i1)) / 2^9 from the first 7
// fraction bits i1 of y, so that y c1 lies in [1, 1 + 2^-6); then c2 =
// ceil(2^35 / (2^13 + i2)) / 2^22 from the fraction bits 7..13 i2 of y c1,
// so that z = y c1 c2 - 1 lies in [0, 2^-12.9). Both products are exact
// (63 + 9 + 22 = 94 fraction bits, within the 128 of the narrowest phase).
// ln x = e ln 2 - ln c1 - ln c2 + ln(1 + z), the middle terms from tables
// (1 ulp each), every term but e ln 2 non-negative.
// ln(1 + z) = z q, q = 1 - z (1/2 - z (1/3 - ...)) to K terms (the rest
// z^(K+1)/(K+1) below 1/4 ulp), evaluated by Horner with subtraction: every
// partial q is positive and at most 1, each step truncates once and its
// coefficient is within 1 ulp, the carried error shrinks by z: q within
// 2.001 ulps, z q within 1 + 2.001 z < 1.001 ulps. The sum: 1.001 + 2 <
// 4 ulps, plus |e| ulps from ln 2 cut to N words times |e|.
template <int N>
constexpr LnValue<N> LnOfFixed(const Limbs<N>& y, int64_t e, bool y_exact, uint64_t err_y);

template <int N>
constexpr LnValue<N> LnFixed(Extended x) {
  static_assert(N >= 3, "the reduction is exact only with 94 fraction bits or more");
  const int field = ExponentField(x);
  uint64_t m = SignificandOf(x);
  int64_t e;
  if (field == 0) {  // subnormal: normalize
    int lz = __builtin_clzll(m);
    m <<= lz;
    e = -16382 - lz;
  } else {
    e = field - 16383;
  }
  Limbs<N> y{};
  y.w[0] = 1;
  y.w[1] = m << 1;
  return LnOfFixed<N>(y, e, true, 0);
}

// ln(y 2^e) for y in [1, 2) in fixed point, within err_y ulps (a relative
// error of at most err_y ulps too, y >= 1, which ln carries over as an
// absolute one). When y has more than 63 fraction bits (not y_exact) the
// two reduction products are truncated, 1 ulp each: 2 ulps more.
template <int N>
constexpr LnValue<N> LnOfFixed(const Limbs<N>& y, int64_t e, bool y_exact, uint64_t err_y) {
  const int i1 = static_cast<int>(y.w[1] >> 57);
  const uint64_t c1 = ((uint64_t{1} << 16) + 128 + i1 - 1) / (128 + i1);
  Limbs<N> y2 = ShiftRight(MulFixedByWord(y, c1), 9);
  const int i2 = static_cast<int>(y2.w[1] >> 51);  // y2 - 1 < 2^-6: below 128
  const uint64_t d2 = (uint64_t{1} << 13) + i2;
  const uint64_t c2 = ((uint64_t{1} << 35) + d2 - 1) / d2;
  Limbs<N> z = ShiftRight(MulFixedByWord(y2, c2), 22);
  z.w[0] = 0;  // y c1 c2 - 1
  constexpr int kTerms = TermsFor(64 * (N - 1), 12, false);
  static_assert(kTerms <= 80, "kInverse has 81 rows");
  Limbs<N> q = Table<N>(kInverse[kTerms]);
  for (int k = kTerms - 1; k >= 1; --k) {
    Limbs<N> c = Table<N>(kInverse[k]);
    SubFrom(c, MulFixed(z, q));
    q = c;
  }
  Limbs<N> v = MulFixed(z, q);
  AddTo(v, Table<N>(kMinusLnC1[i1]));
  AddTo(v, Table<N>(kMinusLnC2[i2]));
  uint64_t err = 4 + err_y + (y_exact ? 0 : 2);
  if (e != 0) {
    uint64_t mag = static_cast<uint64_t>(e < 0 ? -e : e);
    Limbs<N> el = MulFixedByWord(Table<N>(kLn2), mag);
    if (e < 0)
      SubFrom(v, el);
    else
      AddTo(v, el);
    err += mag;
  }
  return {v, err};
}

// The reduction factors of LnOfFixed as integers, c1 2^9 and c2 2^22, by
// the fraction bits that choose them, so that no division is made at run
// time.
struct LnFactors {
  uint16_t c1[128];
  uint32_t c2[128];
};
inline constexpr LnFactors kLnFactors = [] {
  LnFactors t{};
  for (uint64_t i = 0; i < 128; ++i) {
    t.c1[i] = static_cast<uint16_t>(((uint64_t{1} << 16) + 128 + i - 1) / (128 + i));
    const uint64_t d = (uint64_t{1} << 13) + i;
    t.c2[i] = static_cast<uint32_t>(((uint64_t{1} << 35) + d - 1) / d);
  }
  return t;
}();

// The fraction words of a table entry below 1 as one 128-bit fraction
// (truncated: 1 ulp, as Table).
constexpr u128 TableFraction(const Limbs<kTableWords>& t) {
  return (static_cast<u128>(t.w[1]) << 64) | t.w[2];
}

// ln x for a finite x > 0 (x = 1 included: 0 exactly) at the fast phase's
// width, as LnFixed<kFastWords> (the same reduction and tables) with the
// fractions in 128-bit integers: the products of the reduction in one
// multiplication each, those of the series in 64-bit halves
// (MulFraction), the factors from kLnFactors. Within 3 + |e| ulps of
// 2^-128, one ulp tighter than LnFixed: the errors are followed with their
// signs.
//
// y c1 2^72 = m C1 (m the 64-bit significand, C1 = c1 2^9 <= 512) and
// y c1 c2 2^94 = m C1 C2 (C2 = c2 2^22 <= 2^22) below 2^95, exact; z =
// y c1 c2 - 1 < 2^-12.997 (the largest of (2^13 + i2 + 1) c2 / 2^13 - 1
// over the 128 c2, y c1 being below (2^13 + i2 + 1) / 2^13), exact in 128
// bits.
// ln(1 + z) = z - z (z r2), r_k = 1/k - z r_(k+1) for k = 8 .. 2 from
// r_9 = 1/9: the series to z^9/9, whose rest lies in (-z^10/10, 0),
// z^10/10 < 2^-133 (1/32 ulp). Every r_k lies in (0, 1/2]. A table entry
// cut to 128 bits lies within (-1, 0] ulps of its value (but for the
// table's own rounding, 2^-641, left out below); a truncated product
// (MulFraction) within (-1, 0]. So r_9 is within (-1, 0], and each
// r_k = 1/k - trunc(z r_(k+1)) within (-1, 0] + [0, 1) - z (error of
// r_(k+1)): (-1.001, 1.001) ulps. Then trunc(z r2) lies within (-1.001,
// 0.001) of z r2, trunc(z trunc(z r2)) within (-1.001, 0.001) of z^2 r2,
// and z minus it within (-0.001, 1.001) of the nine terms: (-0.001, 1.04)
// of ln(1 + z). Adding -ln c1 < 0.69 and -ln c2 < 0.016, each within (-1,
// 0]: the fraction sum stays below 1 and within (-2.002, 1.04) ulps of its
// value. e ln 2 with ln 2 within (-1, 0] adds |e| ulps on one side:
// |error| < 2.01 + |e| <= 3 + |e|.
constexpr LnValue<kFastWords> LnFast(Extended x) {
  const int field = ExponentField(x);
  uint64_t m = SignificandOf(x);
  int64_t e;
  if (field == 0) {  // subnormal: normalize
    int lz = __builtin_clzll(m);
    m <<= lz;
    e = -16382 - lz;
  } else {
    e = field - 16383;
  }
  const int i1 = static_cast<int>((m >> 56) & 127);
  const u128 p1 = static_cast<u128>(m) * kLnFactors.c1[i1];        // y c1 2^72
  const int i2 = static_cast<int>(p1 >> 59) - (1 << 13);            // y c1 - 1 < 2^-6: below 128
  const u128 p2 = p1 * kLnFactors.c2[i2];                          // y c1 c2 2^94
  const u128 z = (p2 - (u128{1} << 94)) << 34;                     // z 2^128
  constexpr int kTerms = 9;
  u128 r = TableFraction(kInverse[kTerms]);
  for (int k = kTerms - 1; k >= 2; --k) r = TableFraction(kInverse[k]) - MulFraction(z, r);
  u128 s = z - MulFraction(z, MulFraction(z, r));
  s += TableFraction(kMinusLnC1[i1]) + TableFraction(kMinusLnC2[i2]);
  Limbs<kFastWords> v{};
  v.w[1] = static_cast<uint64_t>(s >> 64);
  v.w[2] = static_cast<uint64_t>(s);
  uint64_t err = 3;
  if (e != 0) {
    uint64_t mag = static_cast<uint64_t>(e < 0 ? -e : e);
    Limbs<kFastWords> el = MulFixedByWord(Table<kFastWords>(kLn2), mag);
    if (e < 0)
      SubFrom(v, el);
    else
      AddTo(v, el);
    err += mag;
  }
  return {v, err};
}

// |v| of a two's complement value, with its sign.
template <int N>
constexpr Limbs<N> Magnitude(Limbs<N> v, bool* negative) {
  *negative = IsNegative(v);
  if (*negative) Negate(v);
  return v;
}

}  // namespace teku::kernel

#endif  // TEKU_OPERATIONS_KERNEL_EXP_LOG_H_
