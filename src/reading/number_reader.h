// The number reader: ASCII and full-width digits, signs, digit-group commas,
// a decimal point and a signed decimal exponent.
#ifndef TEKU_READING_NUMBER_READER_H_
#define TEKU_READING_NUMBER_READER_H_

#include <optional>
#include <string>
#include <string_view>

#include "reading/number_chars.h"
#include "values/extended.h"
#include "values/run_state.h"

namespace teku {

// One of '0'...'9', '.', ',' taken from the front of the line, or 0 (none,
// and nothing removed).
char NextNumberChar(LineBuffer& line);

// Removes a number from the front of the line and pushes its value, or makes
// the malformed-number report. Call only where a number begins (a character
// with the kStarts flag of kNumberChars). The line is one the sentence loop
// evaluates: its line-end byte follows it.
void ReadNumber(RunState& run, LineBuffer& line);

// The value of a NumberText (mantissa digits and points, optionally "E+" or
// "E-" and exponent digits), or nothing when it does not convert.
std::optional<Extended> ConvertNumberText(std::string_view text);

}  // namespace teku

#endif  // TEKU_READING_NUMBER_READER_H_
