// A scoped change of MPFR's exponent range, which is per-thread state of
// MPFR's own.
#ifndef TEKU_OPERATIONS_EXPONENT_RANGE_H_
#define TEKU_OPERATIONS_EXPONENT_RANGE_H_

#include <mpfr.h>

namespace teku {

// Widens this thread's MPFR exponent range to the full one for its lifetime
// and then puts back the range it found, so that no caller sees the range
// change however it leaves.
class ExponentRange {
 public:
  ExponentRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
  }
  ~ExponentRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExponentRange(const ExponentRange&) = delete;
  ExponentRange& operator=(const ExponentRange&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

}  // namespace teku

#endif  // TEKU_OPERATIONS_EXPONENT_RANGE_H_
