#include "operations/fast_math.h"

#include <mpfr.h>

#include <cstdint>

// Error analysis conventions used throughout this file.
//
// u = 2^-64 is the unit roundoff of Extended (round to nearest, 64-bit
// significand). Extended operations are exactly rounded to that format
// with either backend (on the x87 unit the register format is the memory
// format, so there is no double rounding), and the build forbids
// contraction, so the classical error-free transformations hold:
//   TwoSum(a, b)     s + e == a + b exactly                   (Knuth)
//   FastTwoSum(a, b) s + e == a + b exactly when |a| >= |b|   (Dekker)
//   TwoProd(a, b)    p + e == a * b exactly, by Veltkamp splitting into
//                    32-bit halves (no FMA), barring underflow and
//                    overflow, which cannot happen for the magnitudes used
//                    here (all operands of products lie in [2^-400, 2^80]
//                    or are zero).
// A double-Extended (DD) value hi + lo is kept normalized, |lo| <=
// ulp(hi) / 2. The operations below are those analysed by Joldes, Muller and
// Popescu ("Tight and rigorous error bounds for basic building blocks of
// double-word arithmetic", ACM TOMS 2017); their relative error bounds,
// valid for any binary precision p >= 3 without underflow, are
//   Add(DD, DD)  <= 3u^2 + 13u^3      Add(DD, Extended) <= 2u^2
//   Mul(DD, DD)  <= 7u^2              Mul(DD, Extended) <= 1.5u^2 + 4u^3
//   Div(DD, DD)  <= 15u^2 + 56u^3
// Every function below uses fewer than 25 such operations whose results
// are at most 2.1 times the final value in magnitude (apart from cases
// noted), so all DD rounding together contributes less than 25 * 2.1 *
// 16u^2 < 2^-118 relative error: negligible against the polynomial and tail
// errors, which are between 2^-96 and 2^-110. Each function states its
// bound B on |computed - exact| / |exact|; the rounding test uses 2B (see
// RoundingTest for why the factor 2 makes the test sound).

#include "operations/exponent_range.h"
#include "operations/mpfr_exchange.h"
#include "operations/mpfr_memory.h"

namespace teku::fast {
namespace {

// x * 2^k, exact when the result (and so the halfway product) is normal or
// zero; plain multiplications, so that no libm call is linked in.
inline Extended Scale2(Extended x, int k) {
  int k1 = k / 2, k2 = k - k1;
  x = x * FromBits(static_cast<uint16_t>(k1 + 16383), 0x8000000000000000ull);
  return x * FromBits(static_cast<uint16_t>(k2 + 16383), 0x8000000000000000ull);
}

struct DD {
  Extended hi;
  Extended lo;
};

inline DD TwoSum(Extended a, Extended b) {
  Extended s = a + b;
  Extended bb = s - a;
  Extended e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

inline DD FastTwoSum(Extended a, Extended b) {
  Extended s = a + b;
  return {s, b - (s - a)};
}

// Veltkamp's splitting: a == hi + lo with hi and lo at most 32 bits each.
inline void Split(Extended a, Extended& hi, Extended& lo) {
  const Extended c = 4294967297.0;  // 2^32 + 1
  Extended t = c * a;
  hi = t - (t - a);
  lo = a - hi;
}

inline DD TwoProd(Extended a, Extended b) {
  Extended p = a * b;
  Extended ah, al, bh, bl;
  Split(a, ah, al);
  Split(b, bh, bl);
  Extended e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  return {p, e};
}

inline DD Neg(DD x) { return {-x.hi, -x.lo}; }

// AccurateDWPlusDW.
inline DD Add(DD x, DD y) {
  DD s = TwoSum(x.hi, y.hi);
  DD t = TwoSum(x.lo, y.lo);
  Extended c = s.lo + t.hi;
  DD v = FastTwoSum(s.hi, c);
  Extended w = t.lo + v.lo;
  return FastTwoSum(v.hi, w);
}

// DWPlusFP.
inline DD Add(DD x, Extended y) {
  DD s = TwoSum(x.hi, y);
  Extended v = x.lo + s.lo;
  return FastTwoSum(s.hi, v);
}

// DWTimesDW1.
inline DD Mul(DD x, DD y) {
  DD c = TwoProd(x.hi, y.hi);
  Extended tl = x.hi * y.lo;
  Extended tr = x.lo * y.hi;
  Extended cl3 = c.lo + (tl + tr);
  return FastTwoSum(c.hi, cl3);
}

// DWTimesFP1.
inline DD Mul(DD x, Extended y) {
  DD c = TwoProd(x.hi, y);
  Extended cl2 = x.lo * y;
  DD t = FastTwoSum(c.hi, cl2);
  Extended tl2 = t.lo + c.lo;
  return FastTwoSum(t.hi, tl2);
}

// DWDivDW2.
inline DD Div(DD x, DD y) {
  Extended th = x.hi / y.hi;
  DD r = Mul(y, th);
  Extended ph = x.hi - r.hi;
  Extended dl = x.lo - r.lo;
  Extended d = ph + dl;
  Extended tl = d / y.hi;
  return FastTwoSum(th, tl);
}

// Where the Cody and Waite reduction of sin and cos begins: 0.785 rounded
// to Extended.
constexpr Extended kCodyWaiteFrom = FromBits(0x3FFE, 0xC8F5C28F5C28F5C3);

// Round to the nearest integer (ties to even) for |t| < 2^62: adding
// 1.5 * 2^63 leaves no fraction bits in a 64-bit significand.
inline Extended RoundToInteger(Extended t) {
  const Extended magic = 0x1.8p63;
  return (t + magic) - magic;
}

// An integer-valued Extended below 2^53 in magnitude, as int (via double: the x87
// conversion to an integer would switch the rounding mode).
inline int ToInt(Extended integer) { return static_cast<int>(static_cast<double>(integer)); }

// Constants and tables, computed once with MPFR at 256 bits and rounded to
// DD (hi = the value rounded to 64 bits, lo = the rest rounded to 64 bits:
// relative error below 2^-128).
struct Tables {
  // exp: 64 / ln 2; ln 2 / 64 = e1 + e2 + e3 (43, 43 and 64 bits); 2^(j/64).
  Extended inv_ln2_64, e1, e2, e3;
  DD exp2_j[64];
  DD sixth;
  // ln: ln 2 = l1 + l2 (48 and 64 bits); for c_i = 0.75 + i/256, inv_i is
  // 1 / c_i rounded to 64 bits and minus_ln_inv_i = -ln(inv_i).
  Extended l1, l2;
  Extended inv[193];
  DD minus_ln_inv[193];
  DD third;
  // sin, cos: 2 / pi; pi / 2 = p1 + p2 + p3 + p4 (34, 34, 34, 64 bits);
  // sin(j/64), cos(j/64).
  Extended two_over_pi, p1, p2, p3, p4;
  DD sin_j[52], cos_j[52];
  DD s120, c24;  // 1/120, 1/24
  // atan: atan(j/256); pi/2; 1/5.
  DD atan_j[257];
  DD half_pi;
  DD fifth;
};

struct Builder {
  mpfr_t v, w, piece;
  Builder() { mpfr_inits2(256, v, w, static_cast<mpfr_ptr>(nullptr)); mpfr_init2(piece, 64); }
  ~Builder() { mpfr_clears(v, w, piece, static_cast<mpfr_ptr>(nullptr)); }
  DD ToDD(mpfr_srcptr x) {
    Extended hi = RoundToExtended(x);
    SetMpfr(w, hi);
    mpfr_sub(w, x, w, MPFR_RNDN);  // exact at 256 bits
    return {hi, RoundToExtended(w)};
  }
  // The leading `bits` bits of v (rounded to nearest); v becomes the rest.
  Extended Piece(int bits) {
    mpfr_set_prec(piece, bits);
    mpfr_set(piece, v, MPFR_RNDN);
    mpfr_sub(v, v, piece, MPFR_RNDN);  // exact at 256 bits
    return RoundToExtended(piece);
  }
  DD Reciprocal(unsigned n) {
    mpfr_set_ui(v, 1, MPFR_RNDN);
    mpfr_div_ui(v, v, n, MPFR_RNDN);
    return ToDD(v);
  }
};

Tables MakeTables() {
  BeginMpfr();
  Tables t;
  Builder b;
  // The tables lie well inside any exponent range MPFR may be set to.
  ExponentRange full;

  mpfr_const_log2(b.v, MPFR_RNDN);
  mpfr_ui_div(b.v, 64, b.v, MPFR_RNDN);
  t.inv_ln2_64 = RoundToExtended(b.v);
  mpfr_const_log2(b.v, MPFR_RNDN);
  mpfr_div_ui(b.v, b.v, 64, MPFR_RNDN);
  t.e1 = b.Piece(43);
  t.e2 = b.Piece(43);
  t.e3 = b.Piece(64);
  for (int j = 0; j < 64; ++j) {
    mpfr_set_si(b.v, j, MPFR_RNDN);
    mpfr_div_ui(b.v, b.v, 64, MPFR_RNDN);
    mpfr_exp2(b.v, b.v, MPFR_RNDN);
    t.exp2_j[j] = b.ToDD(b.v);
  }
  t.sixth = b.Reciprocal(6);

  mpfr_const_log2(b.v, MPFR_RNDN);
  t.l1 = b.Piece(48);
  t.l2 = b.Piece(64);
  for (int i = 0; i <= 192; ++i) {
    Extended c = 0.75 + i / 256.0;  // exact
    t.inv[i] = 1 / c;
    SetMpfr(b.v, t.inv[i]);
    mpfr_log(b.v, b.v, MPFR_RNDN);
    mpfr_neg(b.v, b.v, MPFR_RNDN);
    t.minus_ln_inv[i] = b.ToDD(b.v);
  }
  t.third = b.Reciprocal(3);

  mpfr_const_pi(b.v, MPFR_RNDN);
  mpfr_ui_div(b.v, 2, b.v, MPFR_RNDN);
  t.two_over_pi = RoundToExtended(b.v);
  mpfr_const_pi(b.v, MPFR_RNDN);
  mpfr_div_ui(b.v, b.v, 2, MPFR_RNDN);
  t.half_pi = b.ToDD(b.v);
  t.p1 = b.Piece(34);
  t.p2 = b.Piece(34);
  t.p3 = b.Piece(34);
  t.p4 = b.Piece(64);
  for (int j = 0; j < 52; ++j) {
    mpfr_set_si(b.v, j, MPFR_RNDN);
    mpfr_div_ui(b.v, b.v, 64, MPFR_RNDN);
    mpfr_sin(b.v, b.v, MPFR_RNDN);
    t.sin_j[j] = b.ToDD(b.v);
    mpfr_set_si(b.v, j, MPFR_RNDN);
    mpfr_div_ui(b.v, b.v, 64, MPFR_RNDN);
    mpfr_cos(b.v, b.v, MPFR_RNDN);
    t.cos_j[j] = b.ToDD(b.v);
  }
  t.s120 = b.Reciprocal(120);
  t.c24 = b.Reciprocal(24);

  for (int j = 0; j <= 256; ++j) {
    mpfr_set_si(b.v, j, MPFR_RNDN);
    mpfr_div_ui(b.v, b.v, 256, MPFR_RNDN);
    mpfr_atan(b.v, b.v, MPFR_RNDN);
    t.atan_j[j] = b.ToDD(b.v);
  }
  t.fifth = b.Reciprocal(5);
  EndMpfr();  // a table built from the reserve is right, but reported
  return t;
}

const Tables& T() {
  static const Tables tables = MakeTables();
  return tables;
}

// Ziv's rounding test. The exact value f satisfies |hi + lo - f| <= B |hi|
// (with the B of the approximation, at least 2^-120 by construction). Let
// e = 2B|hi|. Then fl(lo + e) >= lo + B|hi|, because the rounding error of
// lo + e is at most u |lo + e| <= u (2^-64 + 2B) |hi| < B |hi| (|lo| <=
// ulp(hi)/2 <= 2^-64 |hi|, B < 2^-2); likewise fl(lo - e) <= lo - B|hi|.
// Rounding is monotonic, so round(hi + fl(lo - e)) <= round(f) <=
// round(hi + fl(lo + e)); the additions round exactly once, so if the two
// computed sums are equal they equal round(f).
inline bool RoundingTest(const Approximation& a, Extended* result) {
  Extended e = fabs(a.hi) * (2 * a.bound);
  Extended up = a.hi + (a.lo + e);
  Extended down = a.hi + (a.lo - e);
  if (up != down) return false;
  // Scaling by a power of 2 is exact and commutes with rounding because the
  // callers guarantee a normal result.
  *result = a.scale == 0 ? up : Scale2(up, a.scale);
  return true;
}

inline void Set(Approximation* a, DD v, Extended bound, int scale = 0) {
  a->hi = v.hi;
  a->lo = v.lo;
  a->bound = bound;
  a->scale = scale;
}

}  // namespace

// exp x = 2^(n/64) exp r with n = round(64 x / ln 2), r = x - n ln2/64.
//
// Range: x in (-11355, 11356), so that exp x lies in [2^-16381.8,
// 2^16383.3], inside the normal range (other arguments are declined).
// Reduction: |n| <= 11356 * 64 / ln 2 < 2^20, so n e1 and n e2 are exact
// (21 + 43 bits); x - n e1 is computed exactly by TwoSum; n e3 is rounded
// (error <= u 2^20 2^-93 = 2^-137), and e1 + e2 + e3 differs from ln2/64
// by at most 2^-157, times |n|: 2^-137. Two DD additions add 2 * 3u^2 |r|.
// So r carries an absolute error below 2^-133, i.e. a relative error below
// 2^-133 in exp r. The rounding of 64x/ln2 gives |r| <= (0.5 + 2^-43)
// ln2/64 < 2^-7.5.
// Polynomial: the Taylor series to r^9; the remainder is at most
// |r|^10/10! * 1.01 <= 2^-96.7 (relative, exp r >= 0.99). The terms from
// r^4 on are evaluated in Extended as r^4 q(r) with q = 1/24 + r/120 +
// ... + r^5/9! by Horner at r.hi: the computed q has error <= 4u|q| <=
// 2^-66.5 (coefficients and each step round once; the steps shrink by
// |r| <= 2^-7.5 so the errors do not grow), and neglecting r.lo changes q
// by < 2^-76; multiplied by r^4 <= 2^-30: 2^-96.4. The rest is DD
// (Horner for 1/6, 1/2, 1, 1 and the product by 2^(j/64)).
// Total: 2^-96.7 + 2^-96.4 + 2^-118 + 2^-133 < 2^-95.5; B = 2^-95.
bool ApproximateExp(Extended x, Approximation* a) {
  if (!(x > -11355.0 && x < 11356.0)) return false;
  const Tables& t = T();
  Extended nf = RoundToInteger(x * t.inv_ln2_64);
  DD r = TwoSum(x, -(nf * t.e1));
  r = Add(r, Neg(FastTwoSum(nf * t.e2, nf * t.e3)));
  Extended rh = r.hi;
  Extended q = Extended(1) / 362880;
  q = q * rh + Extended(1) / 40320;
  q = q * rh + Extended(1) / 5040;
  q = q * rh + Extended(1) / 720;
  q = q * rh + Extended(1) / 120;
  q = q * rh + Extended(1) / 24;
  DD acc = Add(Mul(r, q), t.sixth);
  acc = Add(Mul(acc, r), Extended(0.5));
  acc = Add(Mul(acc, r), Extended(1));
  acc = Add(Mul(acc, r), Extended(1));
  int n = ToInt(nf);
  int j = n & 63;
  Set(a, Mul(acc, t.exp2_j[j]), 0x1p-95, (n - j) / 64);
  return true;
}

// ln x = e ln 2 + ln y, x = 2^e y with y in [0.75, 1.5); ln y = -ln(inv_i) +
// log1p(r) with r = y inv_i - 1, the index i = round((y - 0.75) 256), c_i =
// 0.75 + i/256 and inv_i = 1/c_i rounded (inv_64 = 1 exactly).
//
// Reduction: y inv_i is exact as a TwoProd; its high part lies in
// [0.997, 1.003] so subtracting 1 is exact (Sterbenz), and r is exact as a
// DD. |r| <= (1/512 + 2^-60)/0.75 + 1.5u < 2^-8.5.
// Polynomial: Taylor to r^11; remainder <= |r|^12/12 / (1 - |r|), relative
// to |log1p r| >= 0.998 |r|: <= |r|^11 / 12 * 1.005 < 2^-97. Terms from r^5
// on as r^5 q(r), q = 1/5 - r/6 + ... - r^6/11 in Extended at r.hi:
// error <= 4u |q| <= 2^-63.3, times |r|^5, relative to |r|: 2^-97.3. The
// rest in DD. So log1p r has relative error < 2^-96.1.
// Combination: for e = 0 and i = 64 the result is log1p r itself. For e =
// 0 and i != 64, |ln y| >= 1/512 while |ln inv_i| <= 2.01 |ln y| and
// |log1p r| <= 1.01 |ln y|, so the error is at most 1.01 * 2^-96.1 + 2.01
// u^2 + DD rounding. For e != 0, |ln x| >= 0.288 |e| (ln y in [-0.288,
// 0.406]); e l1 is exact (|e| < 2^15, l1 48 bits), e l2 exact by TwoProd,
// and l1 + l2 differs from ln 2 by <= 2^-113: error <= 2^-111 relative.
// Total < 2^-96; B = 2^-95.
bool ApproximateLn(Extended x, Approximation* a) {
  if (!(x > 0) || x == kInfinity) return false;
  const Tables& t = T();
  ExtendedBits bits = ToBits(x);
  int e = bits.sign_exponent & 0x7FFF;
  if (e == 0) {  // subnormal: scale into the normal range
    bits = ToBits(x * 0x1p64);
    e = (bits.sign_exponent & 0x7FFF) - 64;
  }
  e -= 16383;
  Extended y = FromBits(0x3FFF, bits.significand);  // [1, 2)
  if (y >= 1.5) {
    y *= 0.5;
    ++e;
  }
  int i = ToInt(RoundToInteger((y - 0.75) * 256));
  DD p = TwoProd(y, t.inv[i]);
  DD r = TwoSum(p.hi - 1, p.lo);
  Extended rh = r.hi;
  Extended q = Extended(-1) / 11;
  q = q * rh + Extended(1) / 10;
  q = q * rh - Extended(1) / 9;
  q = q * rh + Extended(1) / 8;
  q = q * rh - Extended(1) / 7;
  q = q * rh + Extended(1) / 6;
  q = q * rh - Extended(1) / 5;
  q = -q;  // 1/5 - r/6 + ...
  DD acc = Add(Mul(r, q), Extended(-0.25));
  acc = Add(Mul(acc, r), t.third);
  acc = Add(Mul(acc, r), Extended(-0.5));
  acc = Add(Mul(acc, r), Extended(1));
  acc = Mul(acc, r);
  if (i != 64) acc = Add(t.minus_ln_inv[i], acc);
  if (e != 0) {
    Extended ef = e;
    acc = Add(acc, Add(TwoProd(ef, t.l2), ef * t.l1));
  }
  Set(a, acc, 0x1p-95);
  return true;
}

namespace {

// The bits of 2/pi for the reduction of huge arguments: bits[w + 1] holds
// the bits 64w + 1 to 64w + 64 after the binary point (most significant
// first) and bits[0] is zero, so that positions at or before the point read
// as zeros. 264 words cover every position a finite Extended needs.
struct TwoOverPiBits {
  uint64_t bits[264];
};

TwoOverPiBits MakeTwoOverPiBits() {
  BeginMpfr();
  TwoOverPiBits t;
  ExponentRange full;
  mpfr_t v, w;
  mpfr_inits2(64 * 264 + 64, v, w, static_cast<mpfr_ptr>(nullptr));
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_ui_div(v, 2, v, MPFR_RNDN);
  t.bits[0] = 0;
  for (int i = 1; i < 264; ++i) {
    mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
    mpfr_floor(w, v);
    t.bits[i] = mpfr_get_uj(w, MPFR_RNDZ);  // (unsigned long is 32 bits on Windows)
    mpfr_sub(v, v, w, MPFR_RNDN);
  }
  mpfr_clears(v, w, static_cast<mpfr_ptr>(nullptr));
  EndMpfr();
  return t;
}

// The 64 bits of 2/pi at positions pos .. pos + 63 after the point (pos > -64).
inline uint64_t TwoOverPiAt(int pos) {
  static const TwoOverPiBits table = MakeTwoOverPiBits();
  int index = pos - 1 + 64;  // bit index into table.bits, 0 = top bit of bits[0]
  int w = index / 64, s = index % 64;
  uint64_t v = table.bits[w] << s;
  if (s != 0) v |= table.bits[w + 1] >> (64 - s);
  return v;
}

// Payne and Hanek's reduction for |x| >= 2^30: r = |x| - k pi/2, |r| <= pi/4,
// from the fraction of |x| 2/pi computed exactly in integers from a
// 256-bit window of 2/pi.
//
// |x| = M 2^E (M the 64-bit significand). The bits of 2/pi at positions
// below E - 1 contribute multiples of 4 to |x| 2/pi and do not matter; the
// window covers positions E - 1 to E + 254, and the bits beyond it
// contribute less than M 2^(E - E - 254) < 2^-190. The 320-bit product of M
// and the window holds |x| 2/pi mod 4 exactly up to that truncation: its
// top two bits give k mod 4, the remaining 254 bits the fraction f (taken
// in [-1/2, 1/2) by rounding k). f is cut to its leading 128 bits (relative
// error 2^-127) and multiplied by pi/2 as a DD (2^-127 + 7u^2). So r has
// relative error below 2^-124 + 2^-189 / |r|. Returns false when f is 0.
bool ReduceHuge(Extended ax, DD* r, int* quadrant) {
  ExtendedBits b = ToBits(ax);
  uint64_t m = b.significand;
  int e = (b.sign_exponent & 0x7FFF) - 16383 - 63;
  int start = e - 1;
  uint64_t window[4] = {TwoOverPiAt(start), TwoOverPiAt(start + 64), TwoOverPiAt(start + 128),
                        TwoOverPiAt(start + 192)};
  uint64_t prod[5];  // most significant first
  unsigned __int128 carry = 0;
  for (int k = 3; k >= 0; --k) {
    unsigned __int128 t = static_cast<unsigned __int128>(m) * window[k] + carry;
    prod[k + 1] = static_cast<uint64_t>(t);
    carry = t >> 64;
  }
  // prod[0] holds only multiples of 4 (bit 256 and up) and is dropped. The
  // value in units of pi/2 is prod[1..4] / 2^254: bits 63..62 of prod[1]
  // are the integer part mod 4.
  int k = static_cast<int>(prod[1] >> 62);
  uint64_t f[4] = {prod[1] & ((uint64_t{1} << 62) - 1), prod[2], prod[3], prod[4]};
  bool negative = (f[0] >> 61) & 1;  // fraction >= 1/2: take f - 1, k + 1
  if (negative) {
    ++k;
    // 2^254 - f as a 254-bit number: two's complement of the 4 words, then mask.
    uint64_t borrow = 1;
    for (int i = 3; i >= 0; --i) {
      uint64_t nv = ~f[i] + borrow;
      borrow = (borrow && nv == 0) ? 1 : 0;
      f[i] = nv;
    }
    f[0] &= (uint64_t{1} << 62) - 1;
  }
  // Leading 128 bits of f.
  int lead = 0;
  while (lead < 4 && f[lead] == 0) ++lead;
  if (lead == 4) return false;
  int z = __builtin_clzll(f[lead]);
  auto word = [&](int i) { return i < 4 ? f[i] : uint64_t{0}; };
  uint64_t h = word(lead) << z, l = word(lead + 1) << z;
  if (z != 0) {
    h |= word(lead + 1) >> (64 - z);
    l |= word(lead + 2) >> (64 - z);
  }
  // Bit j of the 256-bit f (from the least significant) weighs 2^(j - 254),
  // so the top bit of h, j = 64 (3 - lead) + 63 - z, weighs 2^top and
  // f = h 2^(top - 63) + l 2^(top - 127) + (less than 2^(top - 127)).
  int top = 1 - 64 * lead - z;
  DD frac = FastTwoSum(Scale2(Extended(h), top - 63), Scale2(Extended(l), top - 127));
  const Tables& t = T();
  DD v = Mul(frac, t.half_pi);
  *r = negative ? Neg(v) : v;
  *quadrant = k & 3;
  return true;
}

// sin or cos of s in [0, pi/4 + 2^-30], s exact as a DD: s = j/64 + t,
// |t| <= 1/128 + 2^-60, sin s = S_j cos t + C_j sin t, cos s = C_j cos t -
// S_j sin t.
//
// sin t = t (1 + z (-1/6 + z (1/120 + z v(z)))), z = t^2, v = -1/5040 +
// z/9! - z^2/11! in Extended: truncation (t^13/13! relative to t)
// <= 2^-116, tail error 4u|v| z^3 <= 2^-116. cos t = 1 + z (-1/2 + z (1/24
// + z w(z))), w = -1/720 + z/8! - z^2/10! + z^3/12!: truncation t^14/14! <
// 2^-134, tail error 4u |w| z^3 < 2^-113. With DD rounding both are within
// 2^-112. Combining (j >= 1): for sin the terms are at most 2.01 times the
// result (the smallest result, sin(1/128), against sin(1/64)), for cos at
// most 1.5 times (the result is >= 0.7). Total relative error < 2^-109.
DD SinCosReduced(DD s, bool want_sin) {
  const Tables& t = T();
  int j = ToInt(RoundToInteger(s.hi * 64));
  // s.hi - j/64 is exact (Sterbenz for j >= 1), so tt == s - j/64.
  DD tt = j == 0 ? s : TwoSum(s.hi - j / 64.0, s.lo);
  DD z = Mul(tt, tt);
  Extended zh = z.hi;
  bool need_sin = j != 0 || want_sin;
  bool need_cos = j != 0 || !want_sin;
  DD st{0, 0}, ct{0, 0};
  if (need_sin) {
    Extended v = Extended(-1) / 39916800;
    v = v * zh + Extended(1) / 362880;
    v = v * zh - Extended(1) / 5040;
    DD acc = Add(Mul(z, v), t.s120);
    acc = Add(Mul(acc, z), Neg(t.sixth));
    acc = Add(Mul(acc, z), Extended(1));
    st = Mul(acc, tt);
  }
  if (need_cos) {
    Extended w = Extended(1) / 479001600;
    w = w * zh - Extended(1) / 3628800;
    w = w * zh + Extended(1) / 40320;
    w = w * zh - Extended(1) / 720;
    DD acc = Add(Mul(z, w), t.c24);
    acc = Add(Mul(acc, z), Extended(-0.5));
    ct = Add(Mul(acc, z), Extended(1));
  }
  if (j == 0) return want_sin ? st : ct;
  if (want_sin) return Add(Mul(t.sin_j[j], ct), Mul(t.cos_j[j], st));
  return Add(Mul(t.cos_j[j], ct), Neg(Mul(t.sin_j[j], st)));
}

// sin x (want_sin) or cos x: x = k pi/2 + r, then sin or cos of |r| by
// SinCosReduced and the quadrant k mod 4.
//
// Reduction (Cody and Waite), for 0.785 <= |x| < 2^30: k = round(x 2/pi),
// |k| < 2^29.4, so k p1, k p2, k p3 are exact (30 + 34 bits); x - k p1 by
// TwoSum is exact; k p4 is rounded (error <= u 2^29.4 2^-102 = 2^-136.6);
// p1 + ... + p4 differs from pi/2 by <= 2^-166, times |k|: 2^-136.6. The
// three DD additions err by 2u^2 times their results, which are r + k(p2 +
// p3 + p4), r + k(p3 + p4), r + k p4: at most 6u^2 |r| + 2^-165. So the
// absolute error of r is below 2^-135, a relative error of 2^-135 / |r|
// (+ 2^-125), which carries over to sin r and cos r at most unchanged
// (|r cot r| <= 1 and |r tan r| <= 1 for |r| <= pi/4 + 2^-30). |r| can be
// very small when x is near a multiple of pi/2; the dynamic bound then
// grows and the rounding test fails, deferring to the caller. The rounding
// of x 2/pi (error <= 2^-34) keeps |r| <= pi/4 + 2^-30. For |x| < 0.785, k
// = 0 and r = x exactly.
// For |x| >= 2^30 ReduceHuge does the reduction.
// B = 2^-108 + 2^-134 / |r.hi| (Cody and Waite), 2^-108 + 2^-123 + 2^-188 /
// |r.hi| (Payne and Hanek).
bool ApproximateSinCos(Extended x, bool want_sin, Approximation* a) {
  Extended ax = fabs(x);
  if (!(ax <= kMaxFinite)) return false;
  const Tables& t = T();
  DD r{x, 0};
  Extended bound = 0x1p-108;
  int quadrant = 0;
  if (ax >= 0x1p30) {
    if (!ReduceHuge(ax, &r, &quadrant)) return false;
    if (x < 0) {  // -x = (-k) pi/2 + (-r)
      r = Neg(r);
      quadrant = (4 - quadrant) & 3;
    }
    bound += 0x1p-123 + 0x1p-188 / fabs(r.hi);
  } else if (ax >= kCodyWaiteFrom) {
    Extended kf = RoundToInteger(x * t.two_over_pi);
    r = TwoSum(x, -(kf * t.p1));
    r = Add(r, -(kf * t.p2));
    r = Add(r, -(kf * t.p3));
    r = Add(r, -(kf * t.p4));
    if (r.hi == 0) return false;
    bound += 0x1p-134 / fabs(r.hi);
    quadrant = ToInt(kf) & 3;
  }
  bool negative = r.hi < 0;
  DD s = negative ? Neg(r) : r;
  // sin x = sin r, cos r, -sin r, -cos r; cos x = cos r, -sin r, -cos r, sin r
  // for k = 0, 1, 2, 3 (mod 4).
  bool use_sin = want_sin == (quadrant % 2 == 0);
  // SinCosReduced indexes its tables by j = round(64 s), below 52 exactly
  // when s < 51.5/64. The reductions above leave s <= pi/4 + 2^-30 < 0.786
  // (j <= 50) with 80-bit arithmetic; where that fails (an x87 that keeps
  // fewer bits, a NaN), the argument is declined to MPFR rather than read
  // past the tables. One compare and a branch that is never taken.
  static_assert(sizeof(Tables::sin_j) / sizeof(DD) == 52 && sizeof(Tables::cos_j) / sizeof(DD) == 52);
  if (!(s.hi < 51.5 / 64)) return false;
  DD v = SinCosReduced(s, use_sin);
  bool flip = want_sin ? (quadrant >= 2) : (quadrant == 1 || quadrant == 2);
  if (use_sin && negative) flip = !flip;
  Set(a, flip ? Neg(v) : v, bound);
  return true;
}

}  // namespace

bool ApproximateSin(Extended x, Approximation* a) { return ApproximateSinCos(x, true, a); }
bool ApproximateCos(Extended x, Approximation* a) { return ApproximateSinCos(x, false, a); }

// atan x = sign(x) atan|x|; for |x| > 1, atan|x| = pi/2 - atan(1/|x|). For
// y in [0, 1]: j = round(256 y), c = j/256, atan y = atan c + atan t with t
// = (y - c) / (1 + y c).
//
// 1/|x| as a DD (q + (1 - q|x|)/|x| with the residual exact by TwoProd and
// Sterbenz) has relative error <= 3u^2; above 2^80 plain 1/|x| is used
// (absolute error <= 2^-144, against a result >= pi/4). y - c is exact
// (Sterbenz), 1 + y c within 4u^2, the quotient within 15u^2 + 56u^3: t
// within 20u^2, and |t| <= 2^-9 (1 + 2^-50).
// atan t = t (1 + z (-1/3 + z (1/5 + z v(z)))), z = t^2, v = -1/7 + z/9 -
// z^2/11 + z^3/13 in Extended: truncation (t^14/15 relative) < 2^-129,
// tail 4u |v| z^3 < 2^-118. Combining with atan c (j >= 1) multiplies the
// errors by at most 2.01; pi/2 - atan y (>= pi/4) by at most 1.0001 for
// the atan y part and 2.0001 for the constant.
// Total < 2^-110; B = 2^-108.
bool ApproximateAtan(Extended x, Approximation* a) {
  Extended ax = fabs(x);
  if (!(ax <= kMaxFinite)) return false;
  const Tables& t = T();
  bool invert = ax > 1;
  DD y{ax, 0};
  if (invert) {
    Extended q = 1 / ax;
    if (ax < 0x1p80) {
      DD p = TwoProd(q, ax);
      Extended e = ((1 - p.hi) - p.lo) / ax;
      y = FastTwoSum(q, e);
    } else {
      y = {q, 0};
    }
  }
  // atan_j has 257 entries and y.hi <= 1 (1 / ax rounds to at most 1), so
  // j = round(256 y.hi) <= 256; the same one compare keeps it so anywhere.
  if (!(y.hi <= 1)) return false;
  int j = ToInt(RoundToInteger(y.hi * 256));
  DD tt = y;
  if (j != 0) {
    Extended c = j / 256.0;
    DD num = TwoSum(y.hi - c, y.lo);
    DD den = Add(Mul(y, c), Extended(1));
    tt = Div(num, den);
  }
  DD z = Mul(tt, tt);
  Extended zh = z.hi;
  Extended v = Extended(1) / 13;
  v = v * zh - Extended(1) / 11;
  v = v * zh + Extended(1) / 9;
  v = v * zh - Extended(1) / 7;
  DD acc = Add(Mul(z, v), t.fifth);
  acc = Add(Mul(acc, z), Neg(t.third));
  acc = Add(Mul(acc, z), Extended(1));
  acc = Mul(acc, tt);
  if (j != 0) acc = Add(t.atan_j[j], acc);
  if (invert) acc = Add(t.half_pi, Neg(acc));
  if (x < 0) acc = Neg(acc);
  Set(a, acc, 0x1p-108);
  return true;
}

// Tiny arguments are answered directly. For 0 < |x| < 2^-34, sin x and atan x
// lie strictly between x (1 - 2^-69) and x, and the Extended next to x
// toward zero is at least |x| 2^-65 away, so both round to x (zeros keep
// their sign); cos x lies in (1 - 2^-69, 1] and rounds to 1. For |x| <
// 2^-70, exp x lies within 2^-69 of 1, closer than half the spacing on
// either side of 1 (2^-65 below, 2^-64 above), so it rounds to 1.

// Beyond 11357, exp x > kMaxFinite e^0.47 rounds to infinity; below -11400,
// exp x < 2^-16446.7, less than half the smallest subnormal, rounds to +0.
bool Exp(Extended x, Extended* result) {
  if (fabs(x) < 0x1p-70) {
    *result = 1;
    return true;
  }
  if (x > 11357.0 || x < -11400.0) {
    *result = x > 0 ? kInfinity : Extended(0);
    return true;
  }
  Approximation a;
  return ApproximateExp(x, &a) && RoundingTest(a, result);
}

bool Ln(Extended x, Extended* result) {
  if (x == 1) {
    *result = 0;
    return true;
  }
  Approximation a;
  return ApproximateLn(x, &a) && RoundingTest(a, result);
}

bool Sin(Extended x, Extended* result) {
  if (fabs(x) < 0x1p-34) {
    *result = x;
    return true;
  }
  Approximation a;
  return ApproximateSin(x, &a) && RoundingTest(a, result);
}

bool Cos(Extended x, Extended* result) {
  if (fabs(x) < 0x1p-34) {
    *result = 1;
    return true;
  }
  Approximation a;
  return ApproximateCos(x, &a) && RoundingTest(a, result);
}

bool Atan(Extended x, Extended* result) {
  if (fabs(x) < 0x1p-34) {
    *result = x;
    return true;
  }
  Approximation a;
  return ApproximateAtan(x, &a) && RoundingTest(a, result);
}

}  // namespace teku::fast
