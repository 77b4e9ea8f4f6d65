// A scoped change of MPFR's per-thread state: its exponent range and flags.
#ifndef TEKU_OPERATIONS_EXPONENT_RANGE_H_
#define TEKU_OPERATIONS_EXPONENT_RANGE_H_

#include <mpfr.h>

namespace teku {

// Sets this thread's MPFR exponent range for its lifetime (the full one
// unless given) and then puts back the range and the flags it found, so
// that no caller sees them change however it leaves: not teku's own code,
// nor a host's use of MPFR on the same thread.
class ExponentRange {
 public:
  ExponentRange() : ExponentRange(mpfr_get_emin_min(), mpfr_get_emax_max()) {}
  ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax)
      : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()), flags_(mpfr_flags_save()) {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
  ~ExponentRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
    mpfr_flags_restore(flags_, MPFR_FLAGS_ALL);
  }
  ExponentRange(const ExponentRange&) = delete;
  ExponentRange& operator=(const ExponentRange&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
  mpfr_flags_t flags_;
};

}  // namespace teku

#endif  // TEKU_OPERATIONS_EXPONENT_RANGE_H_
