// The elementary functions at Extended precision, correctly rounded: the
// exact value rounded once to the nearest Extended (64-bit significand, the
// 80-bit exponent range, subnormal results), with infinities and NaNs where
// the exact value is beyond the range or does not exist.
//
// This is the only place teku computes anything other than the four
// arithmetic operations. Each function is teku's own kernel's
// (operations/kernel/) or MPFR's (operations/elementary_mpfr.h), as the
// build chooses (operations/functions.h).
#ifndef TEKU_OPERATIONS_ELEMENTARY_H_
#define TEKU_OPERATIONS_ELEMENTARY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "values/extended.h"
#include "values/value_stack.h"

namespace teku {

Extended Sqrt(Extended x);
Extended Sin(Extended x);
Extended Cos(Extended x);
Extended Atan(Extended x);
Extended Ln(Extended x);
Extended Exp(Extended x);

// The decimal text (digits with an optional point, then optionally "E+" or
// "E-" and digits) rounded once to the nearest Extended; infinite beyond the
// range. It takes memory in proportion to the text (std::bad_alloc when
// there is none).
Extended ParseDecimal(std::string_view text);

// The sum of the stack's values, computed exactly, divided by divisor and
// rounded once to Extended (infinite beyond the range): the true value of a
// sum or an average whose steps overflow.
Extended ExactMean(const ValueStack& values, uint64_t divisor);

// True values of the functions the words name, for the points where their
// formulas, evaluated step by step, have no finite value. Each is the exact
// value rounded once to Extended, infinite when it lies beyond the range
// and NaN where it does not exist.
enum class Exact {
  // one operand y
  kAsin, kAcos, kArcsec, kArccsc,      // arcsec/arccsc with teku's branches
  kTan, kSec, kCsc, kCot,
  kSinh, kCosh, kTanh, kCoth, kSech, kCsch,
  kAsinh, kAcosh, kAtanh, kAsech, kAcsch, kAcoth,
  kExp, kLn, kLog10,
  // two operands x, y
  kPow,       // x^y
  kRoot,      // x^(1/y)
  kLogBase,   // ln x / ln y
  kBinomial,  // C(x, y) for whole x >= y >= 1
};
Extended ExactValue(Exact f, Extended y);
Extended ExactValue(Exact f, Extended x, Extended y);

}  // namespace teku

#endif  // TEKU_OPERATIONS_ELEMENTARY_H_
