// Extended values to and from MPFR, through their bits (never through a C
// floating type of the platform, none of which is Extended on every
// processor).
#ifndef TEKU_OPERATIONS_MPFR_EXCHANGE_H_
#define TEKU_OPERATIONS_MPFR_EXCHANGE_H_

// <cstdint> first: mpfr.h declares its uintmax_t functions (mpfr_set_uj_2exp,
// mpfr_get_uj) only after it.
#include <cstdint>

#include <mpfr.h>

#include "values/extended.h"

namespace teku {

// Extended in MPFR's terms: 64-bit precision, and an exponent range from the
// smallest subnormal (2^-16445 = 0.5 * 2^-16444) to the largest finite value
// (just below 2^16384).
inline constexpr mpfr_prec_t kExtendedPrecision = 64;
inline constexpr mpfr_exp_t kExtendedEmin = -16444;
inline constexpr mpfr_exp_t kExtendedEmax = 16384;

// r := v, exactly when r has at least 64 bits of precision and the current
// exponent range holds v (Extended's range does). A NaN becomes MPFR's NaN.
inline void SetMpfr(mpfr_ptr r, Extended v) {
  const ExtendedBits b = ToBits(v);
  const int field = b.sign_exponent & 0x7FFF;
  const int sign = (b.sign_exponent & 0x8000) ? -1 : 1;
  if (field == 0x7FFF) {
    if ((b.significand << 1) == 0)
      mpfr_set_inf(r, sign);
    else
      mpfr_set_nan(r);
    return;
  }
  if (b.significand == 0) {
    mpfr_set_zero(r, sign);
    return;
  }
  // value = significand * 2^(field - 16383 - 63); a subnormal (field 0)
  // has the weight of field 1.
  const mpfr_exp_t e = (field == 0 ? 1 : field) - 16383 - 63;
  mpfr_set_uj_2exp(r, b.significand, e, MPFR_RNDN);
  if (sign < 0) mpfr_neg(r, r, MPFR_RNDN);
}

// The Extended equal to r, for an r that is one already: rounded to 64 bits
// within Extended's exponent range, subnormals by mpfr_subnormalize (or
// infinite, zero or NaN). r's exponent and sign are moved for the read and put
// back, so that mpfr_get_uj sees the significand as a 64-bit integer. MPFR's NaN
// becomes the x87 default NaN.
inline Extended GetMpfr(mpfr_ptr r) {
  if (!mpfr_number_p(r)) {
    if (mpfr_nan_p(r)) return kDefaultNaN;
    return mpfr_signbit(r) ? -kInfinity : kInfinity;
  }
  const uint16_t sign = mpfr_signbit(r) ? 0x8000 : 0;
  if (mpfr_zero_p(r)) return FromBits(sign, 0);
  // r = f 2^E with f in [1/2, 1): the significand is f 2^64, the value
  // 1.xxx 2^(E - 1), and the biased exponent E - 1 + 16383.
  const mpfr_exp_t e = mpfr_get_exp(r);
  mpfr_set_exp(r, 64);
  if (sign) mpfr_neg(r, r, MPFR_RNDN);                // exact, as is the way back
  uint64_t significand = mpfr_get_uj(r, MPFR_RNDZ);  // exact: an integer
  if (sign) mpfr_neg(r, r, MPFR_RNDN);
  mpfr_set_exp(r, e);
  const mpfr_exp_t biased = e - 1 + 16383;
  if (biased >= 1) return FromBits(static_cast<uint16_t>(sign | biased), significand);
  // A subnormal: the weight of field 1 and fewer bits, the low ones zero
  // after mpfr_subnormalize, so the shift is exact.
  return FromBits(sign, significand >> (1 - biased));
}

// x rounded once to the nearest Extended (infinite beyond the range, a
// subnormal below the normal range), whatever x's precision. Leaves MPFR's
// exponent range as it found it. For tables and checks: it allocates.
inline Extended RoundToExtended(mpfr_srcptr x) {
  mpfr_t r;
  mpfr_init2(r, kExtendedPrecision);
  int t = mpfr_set(r, x, MPFR_RNDN);
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(kExtendedEmin);
  mpfr_set_emax(kExtendedEmax);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  const Extended v = GetMpfr(r);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  mpfr_clear(r);
  return v;
}

}  // namespace teku

#endif  // TEKU_OPERATIONS_MPFR_EXCHANGE_H_
