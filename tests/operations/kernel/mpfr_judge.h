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

// x^(1/y) with the reciprocal exact: exp(ln x / y); NaN for x <= 0 or y = 0.
inline Extended Root(Extended x, Extended y) {
  if (y == 0 || !(x > 0)) return kQuietNaN;
  return Wide(x, y, [](mpfr_ptr r, mpfr_ptr a, mpfr_ptr b, mpfr_ptr) {
    mpfr_log(r, a, MPFR_RNDN);
    mpfr_div(r, r, b, MPFR_RNDN);
    mpfr_exp(r, r, MPFR_RNDN);
  });
}

// ln x / ln y; NaN for x <= 0, y <= 0 or y = 1.
inline Extended LogBase(Extended x, Extended y) {
  if (!(x > 0) || !(y > 0) || y == 1) return kQuietNaN;
  return Wide(x, y, [](mpfr_ptr r, mpfr_ptr a, mpfr_ptr b, mpfr_ptr s) {
    mpfr_log(r, a, MPFR_RNDN);
    mpfr_log(s, b, MPFR_RNDN);
    mpfr_div(r, r, s, MPFR_RNDN);
  });
}

// f(1/y), the reciprocal exact (2000 bits), rounded once.
inline Extended OfReciprocal(Unary f, Extended y) {
  return Wide(y, y, [f](mpfr_ptr r, mpfr_ptr a, mpfr_ptr, mpfr_ptr) {
    mpfr_ui_div(r, 1, a, MPFR_RNDN);
    f(r, r, MPFR_RNDN);
  });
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
  Extended Near(Extended v, int spread) {
    int64_t steps = static_cast<int64_t>(Bits() % (uint64_t{2} << spread)) - (int64_t{1} << spread);
    Extended toward = steps < 0 ? -kInfinity : kInfinity;
    for (int64_t i = 0; i < (steps < 0 ? -steps : steps) && i < 4096; ++i) v = NextAfter(v, toward);
    return v;
  }

 private:
  std::mt19937_64 rng_;
};

}  // namespace teku::judge

#endif  // TEKU_TESTS_OPERATIONS_KERNEL_MPFR_JUDGE_H_
