// The fixed-point arithmetic of the trigonometric kernel (kernel/trig.cc,
// kernel/atan.cc), on the multiword integers of kernel/wide.h, and the
// constant tables it reads (kernel/trig_tables.inc, made by
// tools/make_trig_tables.cc).
//
// Two readings of a Limbs<N>:
//   Q1     value = a / 2^(64N - 1): one integer bit, values in [0, 2). The
//          ulp is d = 2^-(64N - 1). The series and the table lookups run in
//          it, with errors stated in ulps of d.
//   Approx a value 0.a 2^exponent with a sign, and a bound `err` on its
//          distance to the exact value in ulps of a's last word (2^(exponent
//          - 64N)). Quotients, square roots and the rounding test work on it.
//
// Every operation truncates (rounds toward zero) unless it says it is
// exact; each states its error. Nothing here allocates or keeps state: the
// stack holds a few Limbs<N> per call (N <= 11 words); kernel/trig.cc and
// kernel/atan.cc state their deepest use (under 4 KiB).
#ifndef TEKU_OPERATIONS_KERNEL_TRIG_FIXED_H_
#define TEKU_OPERATIONS_KERNEL_TRIG_FIXED_H_

#include <cstdint>

#include "operations/kernel/wide.h"
#include "values/extended.h"

#if TEKU_KERNEL_COUNT_PHASES
#include <atomic>
#endif

namespace teku::kernel {

namespace trig_tables {
#include "operations/kernel/trig_tables.inc"
}  // namespace trig_tables

// The precisions of the three phases, in words: the fast phase (2 words,
// about 127 bits), the accurate phase (4 words) and the last (8 words, the
// width of the tables).
inline constexpr int kFastWords = 2;
inline constexpr int kAccurateWords = 4;
inline constexpr int kLastWords = 8;
static_assert(kLastWords == trig_tables::kTableWords);

// How often each phase was reached, counted only in the builds of the
// verification programs (TEKU_KERNEL_COUNT_PHASES): phase 0 is the
// answer without a computation (special and tiny arguments), 1 to 3 the
// fast, accurate and last phases; 4 counts the arguments whose last phase
// failed its rounding test and was rounded as it stood.
enum class TrigFunction { kSin, kCos, kTan, kSec, kCsc, kCot, kAtan, kAsin, kAcos, kArcsec, kArccsc, kCount };
#if TEKU_KERNEL_COUNT_PHASES
std::atomic<uint64_t>* TrigPhaseCounts(TrigFunction f);  // five counters
inline void CountPhase(TrigFunction f, int phase) { TrigPhaseCounts(f)[phase].fetch_add(1, std::memory_order_relaxed); }
#else
inline void CountPhase(TrigFunction, int) {}
#endif

// For the verification programs: the approximation that phase `phase` (1
// fast, 2 accurate, 3 last) computes for f at x, +-0.w 2^exponent in
// `words` words (the most significant first) within err ulps of the last
// word, and whether its rounding test decides (then `value` is the
// result). False where the function answers x without computing (NaN,
// infinities, zeros, tiny arguments, the ends of a domain) or where the
// phase gives up on x.
struct TrigApproximation {
  bool negative;
  int64_t exponent;
  int words;
  uint64_t w[8];
  uint64_t err;
  bool decided;
  Extended value;
};
bool ApproximateTrig(TrigFunction f, Extended x, int phase, TrigApproximation* out);
// The inverse functions' part of it (kernel/atan.cc).
bool ApproximateInverseTrig(TrigFunction f, Extended x, int phase, TrigApproximation* out);

// The phase of a word count.
constexpr int PhaseOf(int words) { return words == kFastWords ? 1 : words == kAccurateWords ? 2 : 3; }

// The first N words of a table row (Q1.511): truncated, so below the value
// the row stands for by less than d + 2^-512 < 2d (N < 8) or within 2^-512
// (N = 8).
template <int N>
constexpr Limbs<N> Row(const uint64_t (&row)[trig_tables::kTableWords]) {
  Limbs<N> r{};
  for (int i = 0; i < N; ++i) r.w[i] = row[i];
  return r;
}

// 1 in Q1.
template <int N>
constexpr Limbs<N> OneQ1() {
  Limbs<N> r{};
  r.w[0] = uint64_t{1} << 63;
  return r;
}

// The Q1 product a b, truncated: error in [0, 1) d. The caller keeps a b
// below 2.
template <int N>
constexpr Limbs<N> MulQ1(const Limbs<N>& a, const Limbs<N>& b) {
  Limbs<2 * N> p = MulFull(a, b);  // value p / 2^(128N - 2)
  Limbs<N> r{};
  for (int i = 0; i < N; ++i) r.w[i] = (p.w[i] << 1) | (p.w[i + 1] >> 63);
  return r;
}

// The fraction product 0.a 0.b, truncated to N words: error below one ulp
// of the result's last word. Exact inputs in [1/2, 1) give a result in
// [1/4, 1).
template <int N>
constexpr Limbs<N> MulFraction(const Limbs<N>& a, const Limbs<N>& b) {
  Limbs<2 * N> p = MulFull(a, b);
  return Resize<N>(p);
}

// a + b or a - b for signed Q1 values kept as magnitude and sign; exact. The
// caller keeps |result| below 2.
template <int N>
constexpr void AddSigned(Limbs<N>& a, bool& a_negative, const Limbs<N>& b, bool b_negative) {
  if (a_negative == b_negative) {
    AddTo(a, b);
    return;
  }
  if (Compare(a, b) >= 0) {
    SubFrom(a, b);
  } else {
    Limbs<N> t = b;
    SubFrom(t, a);
    a = t;
    a_negative = b_negative;
  }
}

// An approximation 0.a 2^exponent (signed) within err ulps of a's last
// word of the exact value.
template <int N>
struct Approx {
  Limbs<N> a;
  int64_t exponent;
  uint64_t err;
  bool negative;
};

// An error bound past which the callers give up a phase (the rounding test
// could not pass): about 2^40 ulps leaves 2^-(64N - 41) of relative error.
inline constexpr uint64_t kHopelessErr = uint64_t{1} << 40;

// x with its leading bit at the top of a: shifting left by z multiplies the
// bound in ulps by 2^z (an exact x shifts freely). False for a zero a, or
// a bound grown hopeless.
template <int N>
constexpr bool Normalize(Approx<N>& x) {
  int z = LeadingZeros(x.a);
  if (z >= 64 * N) return false;
  if (x.err != 0 && (z > 40 || (x.err << z) > kHopelessErr)) return false;
  x.a = ShiftLeft(x.a, z);
  x.exponent -= z;
  if (x.err != 0) x.err <<= z;  // z <= 40 then
  return true;
}

// A Q1 value q (value q / 2^(64N - 1) = 0.q 2^1) times 2^scale as an Approx
// with err ulps.
template <int N>
constexpr Approx<N> FromQ1(const Limbs<N>& q, int64_t scale, uint64_t err, bool negative) {
  return {q, scale + 1, err, negative};
}

// 1/D for D in Q1 with 1 <= D < 2, in Q1 (in (1/2, 1]), within 3d.
//
// Seed: r0 = floor(2^126 / D0) for the top word D0 of D, r0 / 2^63 in
// (1/2, 1]; D0 / 2^63 <= D < (D0 + 1) / 2^63 gives |r0 / 2^63 - 1/D| <=
// 2^-62. Newton's step r' = r + r (1 - D r) squares the error (exactly,
// 1/D - r' = D (1/D - r)^2, at most 2 (1/D - r)^2) and adds the two
// truncated products' 2d. So the errors go 2^-62, 2^-123 + 2d, 2^-245 +
// 2d, 2^-489 + 2d, 2^-977 + 2d: steps = 2, 3, 4 for N = 2, 4, 8 leave
// under 3d.
template <int N>
constexpr Limbs<N> ReciprocalQ1(const Limbs<N>& d) {
  Limbs<N> r{};
  r.w[0] = static_cast<uint64_t>((u128{1} << 126) / d.w[0]);
  const int steps = N <= 2 ? 2 : N <= 4 ? 3 : 4;
  const Limbs<N> one = OneQ1<N>();
  for (int s = 0; s < steps; ++s) {
    Limbs<N> p = MulQ1(d, r);  // D r, about 1, below 2
    if (Compare(p, one) <= 0) {
      Limbs<N> e = one;
      SubFrom(e, p);
      AddTo(r, MulQ1(r, e));
    } else {
      Limbs<N> e = p;
      SubFrom(e, one);
      SubFrom(r, MulQ1(r, e));
    }
  }
  return r;
}

// x / y for normalized approximations (leading bits set).
//
// With A, B the Q1 values of the words (2 0.a and 2 0.b, in [1, 2)), the
// quotient 0.a / 0.b = A / B = A R for R = 1/B within 3d: A R has error
// below d (truncation) + 2 * 3d, and lies in (1/2, 2). The inputs' relative
// errors, below err d each (0.a >= 1/2), carry over to the quotient as
// their sum to first order; times the quotient (< 2) that is under 2 (err_x
// + err_y) + 1 ulps of the Q1 result. So the quotient is within 2 (err_x +
// err_y) + 8 ulps.
template <int N>
constexpr Approx<N> Divide(const Approx<N>& x, const Approx<N>& y) {
  Limbs<N> r = ReciprocalQ1(y.a);
  Limbs<N> q = MulQ1(x.a, r);  // Q1, value 0.q 2^1
  return {q, x.exponent - y.exponent + 1, 2 * (x.err + y.err) + 8, x.negative != y.negative};
}

// x y for normalized approximations: the fraction product (in [1/4, 1)) is
// within 1 + err_x + err_y ulps (to first order, each input's relative
// error carries over; the product's ulp is the inputs', and 0.a, 0.b < 1).
template <int N>
constexpr Approx<N> Multiply(const Approx<N>& x, const Approx<N>& y) {
  Limbs<N> p = MulFraction(x.a, y.a);
  return {p, x.exponent + y.exponent, x.err + y.err + 2, x.negative != y.negative};
}

// sqrt x for a normalized x >= 0.
//
// x = A 2^(2h) with A = 0.a or 2 0.a (as the exponent's parity asks) in
// [1/2, 2), in Q1. y = 1/sqrt(A) by Newton's step y' = y + y (1 - A y^2)/2
// from the seed 1 / sqrt(A0) for A's top word A0, both operations
// Extended's own, correctly rounded on every backend (so the same bits
// everywhere): within 2^-62 of 1/sqrt(A). Relative errors go e' <= 1.5 e^2
// + 3d, so 2, 3, 4 steps (N = 2, 4, 8) leave y within 4d. A y ((A y) y is
// formed in that order, so that no value reaches 2) is then within d + 2 *
// 4d of sqrt A, and the bit that halving a may drop adds d. The input's
// relative error, under err d, carries over halved to a root below 1.42:
// under err ulps. So sqrt x = (A y) 2^h, in Q1 words in (0.7, 1.42), is
// within err + 12 ulps.
template <int N>
constexpr Approx<N> SquareRoot(const Approx<N>& x) {
  int64_t e = x.exponent;  // x = 0.a 2^e
  Limbs<N> a = x.a;
  // A in Q1: 0.a in Q1 is a >> 1; 2 0.a is a itself.
  if ((e & 1) != 0) {
    e -= 1;  // x = (2 0.a) 2^(e - 1), e - 1 even
  } else {
    a = ShiftRight(a, 1);  // loses at most the last bit
  }
  const int64_t h = e / 2;
  const bool high = (a.w[0] >> 63) != 0;  // A >= 1
  const Extended top = high ? FromBits(0x3FFF, a.w[0]) : FromBits(0x3FFE, a.w[0] << 1);
  const Extended seed = Extended(1) / sqrt(top);  // in (0.7, 1.42]
  Limbs<N> y{};
  y.w[0] = ExponentField(seed) == 0x3FFF ? SignificandOf(seed) : SignificandOf(seed) >> 1;
  const int steps = N <= 2 ? 2 : N <= 4 ? 3 : 4;
  const Limbs<N> one = OneQ1<N>();
  for (int s = 0; s < steps; ++s) {
    Limbs<N> p = MulQ1(MulQ1(a, y), y);  // A y^2, about 1
    if (Compare(p, one) <= 0) {
      Limbs<N> d = one;
      SubFrom(d, p);
      AddTo(y, ShiftRight(MulQ1(y, d), 1));
    } else {
      Limbs<N> d = p;
      SubFrom(d, one);
      SubFrom(y, ShiftRight(MulQ1(y, d), 1));
    }
  }
  Limbs<N> s = MulQ1(a, y);
  return {s, h + 1, x.err + 12, false};
}

// The correctly rounded Extended of an approximation, when every value
// within its bound rounds alike (kernel/wide.h's RoundsUnambiguously).
template <int N>
constexpr bool RoundApprox(const Approx<N>& x, Extended* result) {
  if (x.err >= kHopelessErr) return false;
  return RoundsUnambiguously(x.negative, x.exponent, x.a, x.err, result);
}

// The nearest Extended to the approximation as it stands, for the last
// phase's rare failure of its rounding test.
template <int N>
constexpr Extended RoundAsItStands(const Approx<N>& x) {
  return RoundToExtended(x.negative, x.exponent, x.a);
}

// An Extended's parts: |x| = m 2^(e - 63), m with its leading bit set for a
// normal x (a subnormal is scaled into that form, e below -16382).
struct Parts {
  uint64_t m;
  int e;
  bool negative;
};
constexpr Parts PartsOf(Extended x) {
  const int field = ExponentField(x);
  uint64_t m = SignificandOf(x);
  int e = (field == 0 ? 1 : field) - 16383;
  if (m != 0) {
    int z = __builtin_clzll(m);
    m <<= z;
    e -= z;
  }
  return {m, e, SignBit(x)};
}

// |x| as an exact normalized approximation.
template <int N>
constexpr Approx<N> ExactApprox(const Parts& p) {
  Approx<N> r{};
  r.a.w[0] = p.m;
  r.exponent = p.e + 1;
  r.err = 0;
  r.negative = p.negative;
  return r;
}

// An approximation for the verification programs (TrigApproximation).
template <int N>
bool Describe(const Approx<N>& v, TrigApproximation* out) {
  out->negative = v.negative;
  out->exponent = v.exponent;
  out->words = N;
  for (int i = 0; i < 8; ++i) out->w[i] = i < N ? v.a.w[i] : 0;
  out->err = v.err;
  out->decided = RoundApprox(v, &out->value);
  return true;
}

}  // namespace teku::kernel

#endif  // TEKU_OPERATIONS_KERNEL_TRIG_FIXED_H_
