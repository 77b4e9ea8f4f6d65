// MPFR as the judge of the kernel's functions: the exact value rounded once
// to Extended (64 bits, Extended's exponent range, subnormals), and the
// arguments the tests draw.
#ifndef TEKU_TESTS_OPERATIONS_KERNEL_MPFR_JUDGE_H_
#define TEKU_TESTS_OPERATIONS_KERNEL_MPFR_JUDGE_H_

#include <mpfr.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "operations/mpfr_exchange.h"
#include "values/extended.h"

namespace teku::judge {

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// f(x) rounded once to Extended.
inline Extended Round(Unary f, Extended x) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(kExtendedEmin);
  mpfr_set_emax(kExtendedEmax);
  mpfr_t a, r;
  mpfr_init2(a, 64);
  mpfr_init2(r, 64);
  SetMpfr(a, x);
  int t = f(r, a, MPFR_RNDN);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  Extended v = GetMpfr(r);
  mpfr_clears(a, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return v;
}

inline Extended Round(Binary f, Extended x, Extended y) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(kExtendedEmin);
  mpfr_set_emax(kExtendedEmax);
  mpfr_t a, b, r;
  mpfr_inits2(64, a, b, r, static_cast<mpfr_ptr>(nullptr));
  SetMpfr(a, x);
  SetMpfr(b, y);
  int t = f(r, a, b, MPFR_RNDN);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  Extended v = GetMpfr(r);
  mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return v;
}

// A value computed by `compute` on 2000-bit MPFR numbers (a, b hold x and
// y; the result in r), rounded once to Extended: the judge of the
// functions that are no single MPFR function. 2000 bits decide the
// rounding of every value that is not within 2^-1900 of a midpoint.
template <typename F>
Extended Wide(Extended x, Extended y, F compute) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t a, b, r, s;
  mpfr_inits2(2000, a, b, r, s, static_cast<mpfr_ptr>(nullptr));
  SetMpfr(a, x);
  SetMpfr(b, y);
  compute(r, a, b, s);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  Extended v = RoundToExtended(r);
  mpfr_clears(a, b, r, s, static_cast<mpfr_ptr>(nullptr));
  return v;
}

// The 2000-bit values alone, which decide where the brackets below do not
// (and against which the tests hold the brackets). For the domains see
// Root, LogBase and OfReciprocal.
inline Extended RootWide(Extended x, Extended y) {
  if (y == 0 || !(x > 0)) return kQuietNaN;
  return Wide(x, y, [](mpfr_ptr r, mpfr_ptr a, mpfr_ptr b, mpfr_ptr) {
    mpfr_log(r, a, MPFR_RNDN);
    mpfr_div(r, r, b, MPFR_RNDN);
    mpfr_exp(r, r, MPFR_RNDN);
  });
}

inline Extended LogBaseWide(Extended x, Extended y) {
  if (!(x > 0) || !(y > 0) || y == 1) return kQuietNaN;
  return Wide(x, y, [](mpfr_ptr r, mpfr_ptr a, mpfr_ptr b, mpfr_ptr s) {
    mpfr_log(r, a, MPFR_RNDN);
    mpfr_log(s, b, MPFR_RNDN);
    mpfr_div(r, r, s, MPFR_RNDN);
  });
}

inline Extended OfReciprocalWide(Unary f, Extended y) {
  return Wide(y, y, [f](mpfr_ptr r, mpfr_ptr a, mpfr_ptr, mpfr_ptr) {
    mpfr_ui_div(r, 1, a, MPFR_RNDN);
    f(r, r, MPFR_RNDN);
  });
}

// Interval arithmetic first: bounds lo <= exact <= hi from 128-bit values
// rounded down and up (each function below increasing in the argument it
// is applied to), and when lo and hi round to the same Extended that is
// the exact value's rounding, rounding to nearest being monotonic. Only
// when they differ (the value within about 2^-120 of a midpoint, or exact
// there) does the 2000-bit value decide. The bracket is a speed-up alone:
// where it decides, the 2000-bit value rounds the same.
struct Bracket {
  mpfr_t lo, hi, s, t;
  Bracket() {
    emin = mpfr_get_emin();
    emax = mpfr_get_emax();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_inits2(128, lo, hi, s, t, static_cast<mpfr_ptr>(nullptr));
  }
  ~Bracket() {
    mpfr_clears(lo, hi, s, t, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
  Bracket(const Bracket&) = delete;
  Bracket& operator=(const Bracket&) = delete;
  // Whether lo and hi round alike (into *v); NaNs never decide.
  bool Decides(Extended* v) {
    if (mpfr_nan_p(lo) || mpfr_nan_p(hi)) return false;
    const mpfr_exp_t e1 = mpfr_get_emin(), e2 = mpfr_get_emax();
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    const Extended a = RoundToExtended(lo), b = RoundToExtended(hi);
    mpfr_set_emin(e1);
    mpfr_set_emax(e2);
    if (SignExponentOf(a) != SignExponentOf(b) || SignificandOf(a) != SignificandOf(b)) return false;
    *v = a;
    return true;
  }
  mpfr_exp_t emin, emax;
};

// x^(1/y) with the reciprocal exact: exp(ln x / y); NaN for x <= 0 or y = 0.
inline Extended Root(Extended x, Extended y) {
  if (y == 0 || !(x > 0)) return kQuietNaN;
  {
    Bracket b;
    SetMpfr(b.s, x);
    SetMpfr(b.t, y);
    mpfr_log(b.lo, b.s, MPFR_RNDD);
    mpfr_log(b.hi, b.s, MPFR_RNDU);
    if (y > 0) {
      mpfr_div(b.lo, b.lo, b.t, MPFR_RNDD);
      mpfr_div(b.hi, b.hi, b.t, MPFR_RNDU);
    } else {
      mpfr_swap(b.lo, b.hi);
      mpfr_div(b.lo, b.lo, b.t, MPFR_RNDD);
      mpfr_div(b.hi, b.hi, b.t, MPFR_RNDU);
    }
    mpfr_exp(b.lo, b.lo, MPFR_RNDD);
    mpfr_exp(b.hi, b.hi, MPFR_RNDU);
    Extended v;
    if (b.Decides(&v)) return v;
  }
  return RootWide(x, y);
}

// ln x / ln y; NaN for x <= 0, y <= 0 or y = 1.
inline Extended LogBase(Extended x, Extended y) {
  if (!(x > 0) || !(y > 0) || y == 1) return kQuietNaN;
  {
    // ln x in [lo, hi], ln y in [s, t] (not containing 0: y is not 1, and
    // ln y is no zero after rounding); the quotient's bounds are the least
    // and greatest of the four quotients of the ends, rounded outward.
    Bracket b;
    mpfr_t x0, y0, q;
    mpfr_inits2(128, x0, y0, q, static_cast<mpfr_ptr>(nullptr));
    SetMpfr(x0, x);
    SetMpfr(y0, y);
    mpfr_log(b.lo, x0, MPFR_RNDD);
    mpfr_log(b.hi, x0, MPFR_RNDU);
    mpfr_log(b.s, y0, MPFR_RNDD);
    mpfr_log(b.t, y0, MPFR_RNDU);
    mpfr_srcptr num[2] = {b.lo, b.hi}, den[2] = {b.s, b.t};
    mpfr_set_inf(x0, 1);   // the least quotient so far
    mpfr_set_inf(y0, -1);  // the greatest
    for (mpfr_srcptr n : num)
      for (mpfr_srcptr d : den) {
        mpfr_div(q, n, d, MPFR_RNDD);
        if (mpfr_less_p(q, x0) || (mpfr_zero_p(q) && mpfr_zero_p(x0))) mpfr_set(x0, q, MPFR_RNDN);
        mpfr_div(q, n, d, MPFR_RNDU);
        if (mpfr_greater_p(q, y0) || (mpfr_zero_p(q) && mpfr_zero_p(y0))) mpfr_set(y0, q, MPFR_RNDN);
      }
    mpfr_set(b.lo, x0, MPFR_RNDN);
    mpfr_set(b.hi, y0, MPFR_RNDN);
    mpfr_clears(x0, y0, q, static_cast<mpfr_ptr>(nullptr));
    Extended v;
    if (!mpfr_zero_p(b.s) && !mpfr_zero_p(b.t) && mpfr_sgn(b.s) == mpfr_sgn(b.t) && b.Decides(&v)) return v;
  }
  return LogBaseWide(x, y);
}

// f(1/y), the reciprocal exact (2000 bits), rounded once; f increasing
// (acosh, asinh, atanh), so that f of the reciprocal's bounds bounds it.
inline Extended OfReciprocal(Unary f, Extended y) {
  {
    Bracket b;
    SetMpfr(b.s, y);
    mpfr_ui_div(b.lo, 1, b.s, MPFR_RNDD);
    mpfr_ui_div(b.hi, 1, b.s, MPFR_RNDU);
    f(b.lo, b.lo, MPFR_RNDD);
    f(b.hi, b.hi, MPFR_RNDU);
    // Both ends outside the domain: so is 1/y (acosh's domain [1, inf)
    // and atanh's [-1, 1] hold 1, and the bounds are much closer than 2).
    if (mpfr_nan_p(b.lo) && mpfr_nan_p(b.hi)) return kDefaultNaN;
    Extended v;
    if (b.Decides(&v)) return v;
  }
  return OfReciprocalWide(f, y);
}

// Bit for bit (the sign of zero counts), any NaN equal to any NaN.
inline bool Same(Extended a, Extended b) {
  if (isnan(a) || isnan(b)) return isnan(a) && isnan(b);
  return SignExponentOf(a) == SignExponentOf(b) && SignificandOf(a) == SignificandOf(b);
}

inline std::string Hex(Extended v) {
  char s[40];
  std::snprintf(s, sizeof s, "%04X:%016" PRIX64, SignExponentOf(v), SignificandOf(v));
  return s;
}

// Random arguments.
class Draw {
 public:
  explicit Draw(uint64_t seed) : rng_(seed) {}
  uint64_t Bits() { return rng_(); }
  // A random significand in the binade [2^e, 2^(e+1)) (e >= -16382), or a
  // subnormal below it.
  Extended InBinade(int e) {
    uint64_t m = Bits() | kIntegerBit;
    if (e >= -16382) return FromBits(static_cast<uint16_t>(e + 16383), m);
    int shift = -16382 - e;
    return shift >= 64 ? kMinSubnormal : FromBits(0, m >> shift);
  }
  Extended Signed(Extended v) { return (Bits() & 1) ? -v : v; }
  Extended Uniform(Extended lo, Extended hi) { return lo + (hi - lo) * (Extended(Bits() >> 1) * 0x1p-63); }
  // v moved by up to 2^spread units in the last place.
  // At most 4096 steps. Within a binade of normal numbers a run of steps is
  // one change of the significand; NextAfter takes the steps across binades,
  // zero and subnormals, so the values are those of 4096 single steps.
  Extended Near(Extended v, int spread) {
    int64_t steps = static_cast<int64_t>(Bits() % (uint64_t{2} << spread)) - (int64_t{1} << spread);
    Extended toward = steps < 0 ? -kInfinity : kInfinity;
    uint64_t left = static_cast<uint64_t>(steps < 0 ? -steps : steps);
    if (left > 4096) left = 4096;
    while (left > 0) {
      const int field = ExponentField(v);
      const uint64_t m = SignificandOf(v);
      const bool away = (steps > 0) == !SignBit(v);
      const uint64_t room = field == 0 || field == 0x7FFF ? 0 : away ? ~uint64_t{0} - m : m - kIntegerBit;
      if (room == 0) {
        v = NextAfter(v, toward);
        --left;
        continue;
      }
      const uint64_t run = room < left ? room : left;
      v = FromBits(SignExponentOf(v), away ? m + run : m - run);
      left -= run;
    }
    return v;
  }

 private:
  std::mt19937_64 rng_;
};

}  // namespace teku::judge

#endif  // TEKU_TESTS_OPERATIONS_KERNEL_MPFR_JUDGE_H_
