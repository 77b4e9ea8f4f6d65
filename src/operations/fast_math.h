// The fast path of the correctly rounded elementary functions.
//
// Each function is evaluated in double-Extended arithmetic (a value is an
// unevaluated sum hi + lo of two Extended numbers, about 128 significant
// bits) together with a proven bound on the relative error of that sum.
// Ziv's rounding test then decides whether every real number within the
// bound rounds to the same Extended; if so that Extended is the correctly
// rounded value, if not (rare: the exact value lies very near a midpoint
// between two Extended numbers) the caller must compute it another way.
//
// The fast path also declines arguments outside the ranges it handles:
// NaNs, infinities (except for exp, whose limits it knows), exp results near
// overflow or below the normal range, ln of zero or negative numbers.
#ifndef TEKU_OPERATIONS_FAST_MATH_H_
#define TEKU_OPERATIONS_FAST_MATH_H_

#include "values/extended.h"

namespace teku::fast {

// (hi + lo) * 2^scale approximates the function value f, with
// |hi + lo - f * 2^-scale| <= bound * |hi| and |lo| <= ulp(hi) / 2.
struct Approximation {
  Extended hi = 0;
  Extended lo = 0;
  Extended bound = 0;
  int scale = 0;
};

// The approximations themselves: false where the fast path does not apply.
// (Exposed so that the verification program can check the bounds.)
bool ApproximateExp(Extended x, Approximation* a);
bool ApproximateLn(Extended x, Approximation* a);
bool ApproximateSin(Extended x, Approximation* a);
bool ApproximateCos(Extended x, Approximation* a);
bool ApproximateAtan(Extended x, Approximation* a);

// The correctly rounded value, when the fast path can prove it; false when
// the caller must compute it another way.
bool Exp(Extended x, Extended* result);
bool Ln(Extended x, Extended* result);
bool Sin(Extended x, Extended* result);
bool Cos(Extended x, Extended* result);
bool Atan(Extended x, Extended* result);

}  // namespace teku::fast

#endif  // TEKU_OPERATIONS_FAST_MATH_H_
