// The elementary functions computed by MPFR at 64 bits in Extended's range,
// with the x87 backend's proved fast path in front (operations/fast_math.h):
// what a build with -DTEKU_FUNCTIONS=mpfr runs, what a kernel build still
// runs for a function teku's own kernel does not have yet, and the judge the
// kernel is checked against. Every declaration here is that of the function
// of the same name in operations/elementary.h.
//
// Each computation is bounded and begins with BeginMpfr and ends with
// EndMpfr (operations/mpfr_memory.h): memory that runs out inside MPFR is
// std::bad_alloc after the call, in the program.
#ifndef TEKU_OPERATIONS_ELEMENTARY_MPFR_H_
#define TEKU_OPERATIONS_ELEMENTARY_MPFR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "operations/elementary.h"
#include "values/extended.h"
#include "values/value_stack.h"

namespace teku {

namespace by_mpfr {
Extended Sin(Extended x);
Extended Cos(Extended x);
Extended Atan(Extended x);
Extended Ln(Extended x);
Extended Exp(Extended x);
// MPFR converts a digit string with memory in proportion to its length: it
// is given BoundedDecimal's, which rounds alike.
Extended ParseDecimal(std::string_view text);
Extended ExactMean(const ValueStack& values, uint64_t divisor);
Extended ExactValue(Exact f, Extended y);
Extended ExactValue(Exact f, Extended x, Extended y);

// The same text with at most kernel::kDecimalDigitsForRounding significant
// digits and a nonzero digit after them standing for a nonzero rest, as
// "0.<digits>E<exponent>" (or "0"): a text that rounds to the same Extended
// and that MPFR converts in bounded memory.
std::string BoundedDecimal(std::string_view text);
}  // namespace by_mpfr

// The functions computed by MPFR alone, without the fast path.
namespace reference {
Extended SqrtMpfr(Extended x);
Extended SinMpfr(Extended x);
Extended CosMpfr(Extended x);
Extended AtanMpfr(Extended x);
Extended LnMpfr(Extended x);
Extended ExpMpfr(Extended x);
}  // namespace reference

}  // namespace teku

#endif  // TEKU_OPERATIONS_ELEMENTARY_MPFR_H_
