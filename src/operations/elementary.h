// The elementary functions at Extended precision, correctly rounded: the
// exact value rounded once to the nearest Extended (64-bit significand, the
// 80-bit exponent range, subnormal results), with infinities and NaNs where
// the exact value is beyond the range or does not exist.
//
// This is the only place teku computes anything other than the four
// arithmetic operations.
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
// range.
Extended ParseDecimal(std::string_view text);

// Significant digits that decide the rounding of any decimal to Extended.
// Every Extended value, every midpoint between two neighbours and the
// overflow threshold is m 2^q with m < 2^65 and q >= -16446. For q < 0 its
// decimal expansion is m 5^-q 10^q, whose significant digits number at most
// log10(2^65 5^16446) < 11515; for q >= 0 it is a whole number below
// 2^16385, of at most 4933 digits. So two decimals that agree in their first
// 11520 significant digits and both go on with a nonzero digit lie strictly
// between the same two multiples of the 11520th digit's unit, where none of
// those points can lie: they round alike.
inline constexpr size_t kDecimalDigitsForRounding = 11520;
// The same text with at most kDecimalDigitsForRounding significant digits
// and a nonzero digit after them standing for a nonzero rest, as
// "0.<digits>E<exponent>" (or "0"): a text that rounds to the same Extended
// and that MPFR converts in bounded memory.
std::string BoundedDecimal(std::string_view text);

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

// The same functions computed by MPFR alone, for checking the fast paths.
namespace reference {
Extended SqrtMpfr(Extended x);
Extended SinMpfr(Extended x);
Extended CosMpfr(Extended x);
Extended AtanMpfr(Extended x);
Extended LnMpfr(Extended x);
Extended ExpMpfr(Extended x);
}  // namespace reference

}  // namespace teku

#endif  // TEKU_OPERATIONS_ELEMENTARY_H_
