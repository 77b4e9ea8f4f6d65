// MPFR as the judge of the kernel's trigonometric functions: the functions
// in MPFR's terms (teku's arcsecant and arccosecant at 1100 bits, then
// rounded once), the arguments the checks draw from every binade of each
// domain and from the places that are hard for a function, and the check of
// a phase's stated bound against a 1200-bit value.
#ifndef TEKU_TESTS_OPERATIONS_KERNEL_TRIG_JUDGE_H_
#define TEKU_TESTS_OPERATIONS_KERNEL_TRIG_JUDGE_H_

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <vector>

#include "operations/kernel/kernel.h"
#include "operations/kernel/mpfr_judge.h"
#include "operations/kernel/trig_fixed.h"
#include "values/extended.h"

namespace teku::judge {

// teku's arcsecant: acos(1/y), negated for y < 0.
inline int MpfrArcsec(mpfr_ptr r, mpfr_srcptr y, mpfr_rnd_t rnd) {
  mpfr_t w;
  mpfr_init2(w, mpfr_get_prec(r) + 1036);
  mpfr_ui_div(w, 1, y, MPFR_RNDN);
  mpfr_acos(w, w, MPFR_RNDN);
  if (mpfr_sgn(y) < 0) mpfr_neg(w, w, MPFR_RNDN);
  int t = mpfr_set(r, w, rnd);
  mpfr_clear(w);
  return t;
}

// teku's arccosecant: asin(1/|y|), less pi for y < 0.
inline int MpfrArccsc(mpfr_ptr r, mpfr_srcptr y, mpfr_rnd_t rnd) {
  mpfr_t w, p;
  mpfr_init2(w, mpfr_get_prec(r) + 1036);
  mpfr_init2(p, mpfr_get_prec(r) + 1036);
  mpfr_ui_div(w, 1, y, MPFR_RNDN);
  mpfr_abs(w, w, MPFR_RNDN);
  mpfr_asin(w, w, MPFR_RNDN);
  if (mpfr_sgn(y) < 0) {
    mpfr_const_pi(p, MPFR_RNDN);
    mpfr_sub(w, w, p, MPFR_RNDN);
  }
  int t = mpfr_set(r, w, rnd);
  mpfr_clears(w, p, static_cast<mpfr_ptr>(nullptr));
  return t;
}

struct TrigCase {
  const char* name;
  kernel::TrigFunction id;
  Extended (*kernel)(Extended);
  Unary mpfr;
};

inline const TrigCase kTrig[] = {
    {"sin", kernel::TrigFunction::kSin, KernelSin, mpfr_sin},
    {"cos", kernel::TrigFunction::kCos, KernelCos, mpfr_cos},
    {"tan", kernel::TrigFunction::kTan, KernelTan, mpfr_tan},
    {"sec", kernel::TrigFunction::kSec, KernelSec, mpfr_sec},
    {"csc", kernel::TrigFunction::kCsc, KernelCsc, mpfr_csc},
    {"cot", kernel::TrigFunction::kCot, KernelCot, mpfr_cot},
    {"atan", kernel::TrigFunction::kAtan, KernelAtan, mpfr_atan},
    {"asin", kernel::TrigFunction::kAsin, KernelAsin, mpfr_asin},
    {"acos", kernel::TrigFunction::kAcos, KernelAcos, mpfr_acos},
    {"arcsec", kernel::TrigFunction::kArcsec, KernelArcsec, MpfrArcsec},
    {"arccsc", kernel::TrigFunction::kArccsc, KernelArccsc, MpfrArccsc},
};

// k pi/2^s rounded to Extended (k < 2^64), for arguments near multiples.
inline Extended PiMultiple(uint64_t k, int s) {
  mpfr_t v;
  mpfr_init2(v, 256);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_mul_ui(v, v, static_cast<unsigned long>(k), MPFR_RNDN);
  mpfr_div_2si(v, v, s, MPFR_RNDN);
  Extended x = RoundToExtended(v);
  mpfr_clear(v);
  return x;
}

// The Extended nearest to k pi/2 for the k whose multiple comes closest to
// one (found by continued fractions of 2^(e - 63) 2/pi), the reduction's
// hardest argument: x = 17476981849448541921 2^10531.
inline Extended HardestReduction() {
  return FromBits(static_cast<uint16_t>(10531 + 63 + 16383), 17476981849448541921ull);
}

// An argument for function f: a random binade of its domain, or one of the
// places hard for it (kind picks which).
inline Extended TrigArgument(kernel::TrigFunction f, Draw& d) {
  using kernel::TrigFunction;
  const unsigned kind = static_cast<unsigned>(d.Bits() % 9);
  auto binade = [&](int lo, int hi) { return d.InBinade(lo + static_cast<int>(d.Bits() % (hi - lo + 1))); };
  // A power of two or one of its nearest neighbours, 2^e (1 + i 2^-63) or
  // 2^e (2 - (i + 1) 2^-63): where the series' structure brings values
  // near midpoints (cos x near 2^-32, csc and cot near 1/x, arccsc near
  // 1/y), the arguments that reach the accurate phase.
  auto power_neighbour = [&](int lo, int hi) {
    const int e = lo + static_cast<int>(d.Bits() % (hi - lo + 1));
    const uint64_t i = d.Bits() % 8;
    const bool below = (d.Bits() & 1) != 0;
    const Extended p = d.InBinade(e);  // only its binade is used
    const uint16_t field = static_cast<uint16_t>(ExponentField(p));
    if (field == 0) {  // a subnormal: its last bits moved, never below 1 (nor to a non-canonical code)
      const uint64_t m = SignificandOf(p) | 1;
      return FromBits(0, below && m > i ? m - i : m);
    }
    return FromBits(field, below ? ~uint64_t{0} - i : kIntegerBit + i);
  };
  if (kind == 8) {
    switch (f) {
      case TrigFunction::kAsin:
      case TrigFunction::kAcos: return d.Signed(power_neighbour(-70, -1));
      case TrigFunction::kArcsec:
      case TrigFunction::kArccsc: return d.Signed(power_neighbour(0, 16383));
      default: return d.Signed(power_neighbour(-16445, 16383));
    }
  }
  switch (f) {
    case TrigFunction::kAtan:
      switch (kind) {
        case 0: case 1: return d.Signed(binade(-16445, 16383));
        case 2: return d.Signed(binade(-40, 40));
        case 3: return d.Signed(d.Near(Extended(1 + d.Bits() % 128) / 128, 12));  // table points
        case 4: return d.Signed(1 / d.Near(Extended(1 + d.Bits() % 128) / 128, 12));
        case 5: return d.Signed(d.Near(Extended(1) / 256, 12));  // j = 0 and 1
        default: return d.Signed(binade(-10, 10));
      }
    case TrigFunction::kAsin:
    case TrigFunction::kAcos:
      switch (kind) {
        case 0: case 1: return d.Signed(binade(-16445, -1));
        case 2: return d.Signed(binade(-40, -1));
        case 3: return d.Signed(NextAfter(Extended(1), 0) - Extended(d.Bits() % 4096) * 0x1p-64);  // near 1
        case 4: return d.Signed(1 - binade(-64, -20));
        case 5: return d.Signed(d.Near(Extended(0.5), 12));
        default: return d.Signed(binade(-8, -1));
      }
    case TrigFunction::kArcsec:
    case TrigFunction::kArccsc:
      switch (kind) {
        case 0: case 1: return d.Signed(binade(0, 16383));
        case 2: return d.Signed(binade(0, 70));
        case 3: return d.Signed(1 + Extended(1 + d.Bits() % 4096) * 0x1p-63);  // near 1
        case 4: return d.Signed(1 + binade(-63, -20));
        case 5: return d.Signed(binade(2400, 2500));  // y^2 beyond the range
        default: return d.Signed(binade(0, 8));
      }
    default:  // sin, cos, tan, sec, csc, cot
      switch (kind) {
        case 0: case 1: return d.Signed(binade(-16445, 16383));
        case 2: return d.Signed(binade(-40, 70));
        case 3: {  // near multiples of pi/2, up to 2^63 pi/2
          const int bits = 1 + static_cast<int>(d.Bits() % 63);  // one draw at a time: the order is fixed
          uint64_t k = 1 + d.Bits() % (uint64_t{1} << bits);
          return d.Signed(d.Near(PiMultiple(k, 1), 8));
        }
        case 4: {  // near multiples of pi/256 (the table's points)
          uint64_t k = 1 + d.Bits() % 100000;
          return d.Signed(d.Near(PiMultiple(k, 8), 12));
        }
        case 5: return d.Signed(binade(-40, -25));  // around the tiny cut-off
        case 6: return d.Signed(d.Near(HardestReduction(), 3));
        default: return d.Signed(binade(-2, 6));
      }
  }
}

// f(x) at 1200 bits, MPFR's full exponent range.
inline void Exact(const TrigCase& f, Extended x, mpfr_ptr out) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t a;
  mpfr_init2(a, 64);
  SetMpfr(a, x);
  mpfr_set_prec(out, 1200);
  f.mpfr(out, a, MPFR_RNDN);
  mpfr_clear(a);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
}

// The distance from a phase's approximation to the exact value, in ulps of
// its last word (a double: far above the bound means far above).
inline double ErrorInUlps(const kernel::TrigApproximation& a, mpfr_srcptr exact) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  mpz_t z;
  mpz_init(z);
  for (int i = 0; i < a.words; ++i) {
    mpz_mul_2exp(z, z, 64);
    mpz_add_ui(z, z, static_cast<unsigned long>(a.w[i]));
  }
  mpfr_t v;
  mpfr_init2(v, 1300);
  mpfr_set_z(v, z, MPFR_RNDN);  // exact: at most 512 bits
  if (a.negative) mpfr_neg(v, v, MPFR_RNDN);
  mpfr_mul_2si(v, v, a.exponent - 64 * a.words, MPFR_RNDN);  // the value
  mpfr_sub(v, v, exact, MPFR_RNDN);
  mpfr_mul_2si(v, v, 64 * a.words - a.exponent, MPFR_RNDN);  // in ulps
  double u = mpfr_get_d(v, MPFR_RNDA);
  mpfr_clear(v);
  mpz_clear(z);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return u < 0 ? -u : u;
}

// Whether each phase's approximation of f at x lies within its bound and,
// where its rounding test decides, gives MPFR's result; `worst` keeps the
// largest error / bound seen per phase. The count of approximations
// checked is added to *checked.
inline bool PhasesHold(const TrigCase& f, Extended x, Extended want, double worst[3], uint64_t* checked) {
  mpfr_t exact;
  mpfr_init2(exact, 1200);
  Exact(f, x, exact);
  bool ok = true;
  for (int phase = 1; phase <= 3; ++phase) {
    kernel::TrigApproximation a;
    if (!kernel::ApproximateTrig(f.id, x, phase, &a)) continue;
    ++*checked;
    double u = ErrorInUlps(a, exact);
    double ratio = u / static_cast<double>(a.err == 0 ? 1 : a.err);
    if (a.err == 0 && u > 0) ratio = 1e300;
    if (ratio > worst[phase - 1]) worst[phase - 1] = ratio;
    if (!(ratio <= 1)) ok = false;
    if (a.decided && !Same(a.value, want)) ok = false;
  }
  mpfr_clear(exact);
  return ok;
}

}  // namespace teku::judge

#endif  // TEKU_TESTS_OPERATIONS_KERNEL_TRIG_JUDGE_H_
