// Decimal text to Extended, correctly rounded, however long the text: the
// conversion of the numbers whose digits are too many, or whose power of
// ten too large, for the step-by-step conversion of the number reader.
#ifndef TEKU_OPERATIONS_KERNEL_DECIMAL_H_
#define TEKU_OPERATIONS_KERNEL_DECIMAL_H_

#include <cstddef>
#include <string_view>

#include "values/extended.h"

namespace teku::kernel {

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

}  // namespace teku::kernel

namespace teku {

// The decimal text rounded once to the nearest Extended, ties to even:
// infinite beyond the range, subnormal or zero below it. The text is an
// optional sign ("+" or "-"), digits with at most one point, then
// optionally "E" or "e", an optional sign and digits; the first character
// that does not fit ends it. A text without a nonzero digit is a zero (of
// the sign written).
//
// Exact integer arithmetic, with no table: the significant digits (at most
// kDecimalDigitsForRounding of them, and one nonzero digit standing for a
// nonzero rest) as an integer M, multiplied by 5^k, or divided by 5^k with
// enough quotient bits and the remainder's being nonzero kept. It takes
// memory from the heap in proportion to the digits kept and to the power of
// ten (four numbers of at most 600 limbs, some 20 KiB, for the longest
// text; about 5 KiB for one of 255 bytes), and throws std::bad_alloc when
// that cannot be had. Its stack use is a few hundred bytes.
Extended KernelParseDecimal(std::string_view text);

}  // namespace teku

#endif  // TEKU_OPERATIONS_KERNEL_DECIMAL_H_
