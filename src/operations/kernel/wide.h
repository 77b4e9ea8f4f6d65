// Multiword integers of a fixed size, for the accurate phases of teku's
// elementary functions: no heap, no state, the same bits on every backend
// (nothing here touches Extended's arithmetic, only its bits).
//
// Limbs<N> is an unsigned integer of N 64-bit words, the MOST significant
// word first (w[0]). Its meaning is the caller's; two readings are used:
//
//   * a fraction 0.w[0]w[1]...w[N-1] scaled by 2^exponent (RoundToExtended
//     below takes a sign, that exponent and the words);
//   * fixed point with one integer word, value = w / 2^(64(N-1)), in two's
//     complement when signed (Fixed<N>, the Mul* helpers).
//
// Every operation is exact except those that say they truncate; a
// truncating one states its error in units of the last place of the
// result (ulp = the weight of bit 0 of w[N-1]).
#ifndef TEKU_OPERATIONS_KERNEL_WIDE_H_
#define TEKU_OPERATIONS_KERNEL_WIDE_H_

#include <cstdint>

#include "values/extended.h"

namespace teku::kernel {

using u128 = unsigned __int128;

template <int N>
struct Limbs {
  static_assert(N >= 1);
  uint64_t w[N];
};

// Zero; a small value in the last word.
template <int N>
constexpr Limbs<N> Zero() {
  Limbs<N> r{};
  return r;
}

template <int N>
constexpr bool IsZero(const Limbs<N>& a) {
  uint64_t o = 0;
  for (int i = 0; i < N; ++i) o |= a.w[i];
  return o == 0;
}

// -1, 0 or 1 as a is below, equal to or above b (unsigned).
template <int N>
constexpr int Compare(const Limbs<N>& a, const Limbs<N>& b) {
  for (int i = 0; i < N; ++i)
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  return 0;
}

// a += b modulo 2^(64N); the carry out (0 or 1).
template <int N>
constexpr uint64_t AddTo(Limbs<N>& a, const Limbs<N>& b) {
  uint64_t carry = 0;
  for (int i = N - 1; i >= 0; --i) {
    u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
    a.w[i] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> 64);
  }
  return carry;
}

// a -= b modulo 2^(64N); the borrow out (0 or 1).
template <int N>
constexpr uint64_t SubFrom(Limbs<N>& a, const Limbs<N>& b) {
  uint64_t borrow = 0;
  for (int i = N - 1; i >= 0; --i) {
    u128 d = static_cast<u128>(a.w[i]) - b.w[i] - borrow;
    a.w[i] = static_cast<uint64_t>(d);
    borrow = static_cast<uint64_t>(d >> 64) & 1;
  }
  return borrow;
}

// a += v at the last word (v a small correction); the carry out.
template <int N>
constexpr uint64_t AddSmall(Limbs<N>& a, uint64_t v) {
  for (int i = N - 1; i >= 0 && v != 0; --i) {
    u128 s = static_cast<u128>(a.w[i]) + v;
    a.w[i] = static_cast<uint64_t>(s);
    v = static_cast<uint64_t>(s >> 64);
  }
  return v;
}

// a -= v at the last word; the borrow out.
template <int N>
constexpr uint64_t SubSmall(Limbs<N>& a, uint64_t v) {
  for (int i = N - 1; i >= 0 && v != 0; --i) {
    uint64_t old = a.w[i];
    a.w[i] = old - v;
    v = old < v ? 1 : 0;
  }
  return v;
}

// a := -a modulo 2^(64N) (two's complement).
template <int N>
constexpr void Negate(Limbs<N>& a) {
  uint64_t carry = 1;
  for (int i = N - 1; i >= 0; --i) {
    uint64_t v = ~a.w[i] + carry;
    carry = (carry != 0 && v == 0) ? 1 : 0;
    a.w[i] = v;
  }
}

// Whether a, read in two's complement, is negative.
template <int N>
constexpr bool IsNegative(const Limbs<N>& a) {
  return (a.w[0] >> 63) != 0;
}

// a shifted toward the last word by s bits (s >= 0; zeros come in; bits
// shifted out are lost: a truncation by less than 1 ulp). Arithmetic
// (sign-filling) when `arithmetic` and a is negative.
template <int N>
constexpr Limbs<N> ShiftRight(const Limbs<N>& a, int s, bool arithmetic = false) {
  uint64_t fill = arithmetic && IsNegative(a) ? ~uint64_t{0} : 0;
  Limbs<N> r{};
  int words = s / 64, bits = s % 64;
  for (int i = 0; i < N; ++i) {
    int j = i - words;  // source word
    uint64_t hi = j >= 0 ? a.w[j] : fill;
    uint64_t lo = j - 1 >= 0 ? a.w[j - 1] : fill;
    r.w[i] = bits == 0 ? hi : (hi >> bits) | (lo << (64 - bits));
  }
  return r;
}

// a shifted toward the first word by s bits (s >= 0; bits shifted out of
// w[0] are lost).
template <int N>
constexpr Limbs<N> ShiftLeft(const Limbs<N>& a, int s) {
  Limbs<N> r{};
  int words = s / 64, bits = s % 64;
  for (int i = 0; i < N; ++i) {
    int j = i + words;
    uint64_t hi = j < N ? a.w[j] : 0;
    uint64_t lo = j + 1 < N ? a.w[j + 1] : 0;
    r.w[i] = bits == 0 ? hi : (hi << bits) | (lo >> (64 - bits));
  }
  return r;
}

// Leading zero bits of a (64N for zero).
template <int N>
constexpr int LeadingZeros(const Limbs<N>& a) {
  for (int i = 0; i < N; ++i)
    if (a.w[i] != 0) return 64 * i + __builtin_clzll(a.w[i]);
  return 64 * N;
}

// The full product a * b, 2N words, exact.
template <int N>
constexpr Limbs<2 * N> MulFull(const Limbs<N>& a, const Limbs<N>& b) {
  Limbs<2 * N> r{};
  for (int i = N - 1; i >= 0; --i) {
    uint64_t carry = 0;
    for (int j = N - 1; j >= 0; --j) {
      u128 t = static_cast<u128>(a.w[i]) * b.w[j] + r.w[i + j + 1] + carry;
      r.w[i + j + 1] = static_cast<uint64_t>(t);
      carry = static_cast<uint64_t>(t >> 64);
    }
    r.w[i] = carry;
  }
  return r;
}

// a * m for a single word m: N + 1 words, exact.
template <int N>
constexpr Limbs<N + 1> MulWord(const Limbs<N>& a, uint64_t m) {
  Limbs<N + 1> r{};
  uint64_t carry = 0;
  for (int i = N - 1; i >= 0; --i) {
    u128 t = static_cast<u128>(a.w[i]) * m + carry;
    r.w[i + 1] = static_cast<uint64_t>(t);
    carry = static_cast<uint64_t>(t >> 64);
  }
  r.w[0] = carry;
  return r;
}

// Fixed point with one integer word: value = w / 2^(64(N-1)).
//
// MulFixed: floor(a b / 2^(64(N-1))) for unsigned a, b, i.e. the product
// of the two values truncated to N - 1 fraction words; error in [0, 1)
// ulp. The caller keeps the integer part of the product below 2^64.
template <int N>
constexpr Limbs<N> MulFixed(const Limbs<N>& a, const Limbs<N>& b) {
  // The product has 2N words, 2N - 2 of them fraction: dropping the last
  // N - 1 leaves N + 1 words, of which w[0] is beyond the integer word.
  Limbs<2 * N> p = MulFull(a, b);
  Limbs<N> r{};
  for (int i = 0; i < N; ++i) r.w[i] = p.w[i + 1];
  return r;
}

// floor(a b / 2^128) for two fractions of 128 bits (value = a / 2^128):
// their product truncated to 128 bits, error in [0, 1) ulp. The four
// partial products of 64-bit halves, the lowest one only for its carry.
constexpr u128 MulFraction(u128 a, u128 b) {
  const uint64_t ah = static_cast<uint64_t>(a >> 64), al = static_cast<uint64_t>(a);
  const uint64_t bh = static_cast<uint64_t>(b >> 64), bl = static_cast<uint64_t>(b);
  // ah bl + floor(al bl / 2^64) < 2^128; adding al bh may carry once.
  const u128 m1 = static_cast<u128>(ah) * bl + ((static_cast<u128>(al) * bl) >> 64);
  const u128 m = m1 + static_cast<u128>(al) * bh;
  const u128 carry = m < m1 ? u128{1} << 64 : 0;
  return static_cast<u128>(ah) * bh + (m >> 64) + carry;
}

// a times the word m as a fixed-point integer (value * m), exact but for
// the integer word's overflow, which the caller excludes.
template <int N>
constexpr Limbs<N> MulFixedByWord(const Limbs<N>& a, uint64_t m) {
  Limbs<N + 1> p = MulWord(a, m);
  Limbs<N> r{};
  for (int i = 0; i < N; ++i) r.w[i] = p.w[i + 1];
  return r;
}

// The first M words of a (M <= N), or a extended by zero words (M > N).
template <int M, int N>
constexpr Limbs<M> Resize(const Limbs<N>& a) {
  Limbs<M> r{};
  for (int i = 0; i < M && i < N; ++i) r.w[i] = a.w[i];
  return r;
}

// a / d for a single word d > 0, truncated (error < 1 ulp); the
// remainder is returned.
template <int N>
constexpr uint64_t DivWord(Limbs<N>& a, uint64_t d) {
  u128 rest = 0;
  for (int i = 0; i < N; ++i) {
    u128 cur = (rest << 64) | a.w[i];
    a.w[i] = static_cast<uint64_t>(cur / d);
    rest = cur % d;
  }
  return static_cast<uint64_t>(rest);
}

namespace detail {

// count (1..64) bits of the words a[0..n) starting `pos` bits below the top
// of a[0] (pos >= 0), as the low bits of the result; bits past the end read
// as zero.
constexpr uint64_t BitsAt(const uint64_t* a, int n, int pos, int count) {
  int i = pos / 64, s = pos % 64;
  uint64_t hi = i < n ? a[i] : 0;
  uint64_t lo = i + 1 < n ? a[i + 1] : 0;
  uint64_t v = s == 0 ? hi : (hi << s) | (lo >> (64 - s));
  return count == 64 ? v : v >> (64 - count);
}

// Whether any bit at or after position pos is set.
constexpr bool AnyFrom(const uint64_t* a, int n, int pos) {
  int i = pos / 64, s = pos % 64;
  if (i >= n) return false;
  if (s == 0 ? a[i] != 0 : (a[i] << s) != 0) return true;
  for (int j = i + 1; j < n; ++j)
    if (a[j] != 0) return true;
  return false;
}

}  // namespace detail

// (-1)^negative * 0.a[0]a[1]...a[n-1] * 2^exponent, with sticky standing
// for nonzero bits after a[n-1], rounded once to the nearest Extended, ties
// to even: subnormal below 2^-16382, infinite from the overflow threshold
// on, a signed zero for zero. Leading zero words and bits are allowed.
//
// The leading bit found at position z (from the top) gives the value 1.f *
// 2^E with E = exponent - z - 1. A normal result keeps 64 bits; below the
// normal range the last kept bit weighs 2^-16445, so 64 - (-16382 - E) bits
// are kept (possibly none). The next bit is the round bit; it and the rest
// (with sticky) decide the rounding.
constexpr Extended RoundToExtended(bool negative, int64_t exponent, const uint64_t* a, int n, bool sticky = false) {
  const uint16_t sign = negative ? 0x8000 : 0;
  int z = 0;
  while (z < 64 * n && a[z / 64] == 0) z += 64;
  if (z >= 64 * n) return FromBits(sign, 0);  // a nonzero sticky alone is below any ulp the callers use
  z += __builtin_clzll(a[z / 64]);
  int64_t e = exponent - z - 1;
  if (e > 16383) return FromBits(sign | 0x7FFF, kIntegerBit);
  int64_t keep = e >= -16382 ? 64 : 64 - (-16382 - e);
  if (keep < 0) return FromBits(sign, 0);  // below half the smallest subnormal
  uint64_t q = 0;
  bool round, rest;
  if (keep == 0) {
    round = true;  // the leading bit itself, at half the smallest subnormal
    rest = detail::AnyFrom(a, n, z + 1) || sticky;
  } else {
    int k = static_cast<int>(keep);
    q = detail::BitsAt(a, n, z, k);
    round = detail::BitsAt(a, n, z + k, 1) != 0;
    rest = detail::AnyFrom(a, n, z + k + 1) || sticky;
  }
  if (round && (rest || (q & 1))) ++q;  // q < 2^64 unless all 64 kept bits were ones
  if (keep == 64) {
    if (q == 0) {  // carried out of 64 bits: 2^64 = 2^63 * 2
      q = kIntegerBit;
      ++e;
      if (e > 16383) return FromBits(sign | 0x7FFF, kIntegerBit);
    }
    return FromBits(static_cast<uint16_t>(sign | (e + 16383)), q);
  }
  // Subnormal: q units of 2^-16445; 2^63 of them is the smallest normal.
  return FromBits(static_cast<uint16_t>(sign | (q >= kIntegerBit ? 1 : 0)), q);
}

template <int N>
constexpr Extended RoundToExtended(bool negative, int64_t exponent, const Limbs<N>& a, bool sticky = false) {
  return RoundToExtended(negative, exponent, a.w, N, sticky);
}

// Error bounds are counted in ulps in a uint64_t; a bound that would
// exceed kSaturatedError is held at it (Saturating*), and a saturated bound
// is no bound: no rounding test passes with it.
inline constexpr uint64_t kSaturatedError = uint64_t{1} << 56;
constexpr uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
  return a >= kSaturatedError || b >= kSaturatedError || a + b >= kSaturatedError ? kSaturatedError : a + b;
}
// a 2^s (s >= 0).
constexpr uint64_t SaturatingShift(uint64_t a, int s) {
  if (a == 0) return 0;
  return a >= kSaturatedError || s >= 56 || a >= (kSaturatedError >> s) ? kSaturatedError : a << s;
}
// a 2^-s rounded up (s >= 0), a saturated bound kept so.
constexpr uint64_t Shrink(uint64_t a, int s) {
  if (a >= kSaturatedError) return kSaturatedError;
  return s >= 64 ? 1 : (a >> s) + 1;
}

// Ziv's rounding test on an approximation: v = 0.a * 2^exponent (unsigned,
// sign given apart) with |v - exact| <= err 2^err_shift ulps of a's last
// word. True, with *result the correctly rounded value of the exact one,
// when every value within that distance of v rounds to the same Extended:
// rounding is monotonic, so it is enough that v - err and v + err round
// alike. False also when v - err would fall to zero or below (the caller's
// bound is then too coarse for the value), and for a saturated bound.
template <int N>
constexpr bool RoundsUnambiguously(bool negative, int64_t exponent, const Limbs<N>& a, uint64_t err,
                                   Extended* result, int err_shift = 0) {
  if (err >= kSaturatedError || err_shift < 0 || err_shift > 64 * N - 64) return false;
  // One word more on top, so that v + err cannot overflow.
  Limbs<N + 1> lo{}, hi{}, e{};
  for (int i = 0; i < N; ++i) lo.w[i + 1] = hi.w[i + 1] = a.w[i];
  e.w[N] = err;
  e = ShiftLeft(e, err_shift);
  if (SubFrom(lo, e) != 0 || IsZero(lo)) return false;
  AddTo(hi, e);
  Extended down = RoundToExtended(negative, exponent + 64, lo);
  Extended up = RoundToExtended(negative, exponent + 64, hi);
  if (SignExponentOf(down) != SignExponentOf(up) || SignificandOf(down) != SignificandOf(up)) return false;
  *result = up;
  return true;
}

// Ziv's test as RoundsUnambiguously (err_shift 0) decides it, in its
// common case and in a few word operations: true, with *result, only
// where RoundsUnambiguously is true with the same result; false says
// nothing (ask RoundsUnambiguously).
//
// The 128 bits from a's leading one are K (64 bits, the top one set) and
// F (the next 64), in units u of F's last bit; a's bits below them, if
// any, are t < 1 unit, and err ulps are at most E - 1 units then (E =
// ceil(err / 2^s) + 1, s the bits below F), E units exactly when F runs
// past a's end (E = err 2^s', s' the bits past it); E < 2^61 here. So
// v - err and v + err lie within (K 2^64 + F - E, K 2^64 + F + E) units.
// K 2^64 and (K + 1) 2^64 are neighbouring Extended values (K + 1 = 2^64
// the power of two above) and (K + 1/2) 2^64 their midpoint; the nearest
// other midpoints lie 2^62 units or more below K 2^64 (2^62 when K 2^64 is
// a power of two, the spacing halving below it) and 2^63 or more above
// (K + 1) 2^64. So when F + E < 2^63 everything in the interval rounds to
// K, and when F - E > 2^63 to K + 1. The leading bit at position z from
// the top weighs 2^(exponent - z - 1), as in RoundToExtended; only a
// normal result is answered here.
template <int N>
constexpr bool RoundsClearly(bool negative, int64_t exponent, const Limbs<N>& a, uint64_t err,
                             Extended* result) {
  static_assert(N >= 2);
  if (err >= (uint64_t{1} << 20)) return false;
  int i = 0;
  while (i < N && a.w[i] == 0) ++i;
  if (i > N - 2) return false;
  const int lz = __builtin_clzll(a.w[i]);
  auto word = [&a](int j) { return j < N ? a.w[j] : uint64_t{0}; };
  const uint64_t k = lz == 0 ? a.w[i] : (a.w[i] << lz) | (a.w[i + 1] >> (64 - lz));
  const uint64_t f = lz == 0 ? a.w[i + 1] : (a.w[i + 1] << lz) | (word(i + 2) >> (64 - lz));
  // Bits of a below F: 64 (N - i - 2) - lz; negative when F runs past a's end.
  const int below = 64 * (N - i - 2) - lz;
  uint64_t e;
  if (below > 0)
    e = (below >= 64 ? 1 : (err >> below) + 1) + 1;
  else if (-below <= 40)
    e = err << -below;
  else
    return false;
  constexpr uint64_t kHalf = uint64_t{1} << 63;
  uint64_t q;
  if (f < kHalf - e) {
    q = k;
  } else if (f > kHalf + e) {
    q = k + 1;
  } else {
    return false;
  }
  int64_t ex = exponent - (64 * i + lz) - 1;
  if (q == 0) {  // K + 1 = 2^64
    q = kIntegerBit;
    ++ex;
  }
  if (ex < -16382 || ex > 16383) return false;
  *result = FromBits(static_cast<uint16_t>((negative ? 0x8000 : 0) | (ex + 16383)), q);
  return true;
}

// The words of an Extended's magnitude in fixed point with one integer
// word (Limbs<N>, value = w / 2^(64(N-1))), truncated below the last word
// (error < 1 ulp, none when the value has no bits there). The caller
// keeps |v| below 2^64; v finite.
template <int N>
constexpr Limbs<N> FixedFromExtended(Extended v) {
  Limbs<N> r{};
  const int field = ExponentField(v);
  const uint64_t m = SignificandOf(v);
  if (m == 0) return r;
  // |v| = m * 2^(e - 63); its bit 63 lands at fixed-point position
  // (from the top of w[0]) 63 - e.
  const int e = (field == 0 ? 1 : field) - 16383;
  const int pos = 63 - e;  // position of m's top bit below the top of w[0]
  if (pos < 0 || pos >= 64 * N) return r;
  int i = pos / 64, s = pos % 64;
  r.w[i] = m >> s;
  if (s != 0 && i + 1 < N) r.w[i + 1] = m << (64 - s);
  return r;
}

// 1 / d in fixed point with one integer word, for d in [1, 2): within 4
// ulps. Newton's iteration r' = r (2 - d r) from r0 = 1 / d in Extended
// arithmetic (d rounded to Extended, then one division: relative error
// below 2^-62). If r = (1 - e) / d then r' = (1 - e^2) / d, so s steps
// leave e below 2^-(62 2^s), under 1/4 ulp once 62 2^s >= 64 (N - 1) + 2;
// every step truncates in its two products and its subtraction is exact:
// the truncations of the last step (below 2 ulps in d r, doubled at most
// by r < 1, and 1 ulp in the product) are what remains, with the residue:
// 4 ulps. The iteration converges from below, so r stays below 1/d and
// 2 - d r in (1, 2).
template <int N>
constexpr Limbs<N> Reciprocal(const Limbs<N>& d) {
  static_assert(N >= 2);
  const Extended de = RoundToExtended(false, 64, d);
  Limbs<N> r = FixedFromExtended<N>(Extended(1) / de);
  for (int bits = 62; bits < 64 * (N - 1) + 2; bits *= 2) {
    Limbs<N> dr = MulFixed(d, r);
    Limbs<N> two{};
    two.w[0] = 2;
    SubFrom(two, dr);
    r = MulFixed(r, two);
  }
  return r;
}

}  // namespace teku::kernel

#endif  // TEKU_OPERATIONS_KERNEL_WIDE_H_
