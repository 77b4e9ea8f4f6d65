// FormatValue: the one written form of a value, right-aligned in 18 columns.
#ifndef TEKU_VALUES_FORMAT_H_
#define TEKU_VALUES_FORMAT_H_

#include <string>

#include "values/extended.h"

namespace teku {

// The Extended value nearest to 10^-10; values at or below it (and at or
// above 10^18) take the exponent layout.
Extended DisplayLowerBound();

// Appends the text of x (no line end) to out.
void FormatValue(Extended x, std::string& out);
std::string FormatValue(Extended x);

}  // namespace teku

#endif  // TEKU_VALUES_FORMAT_H_
