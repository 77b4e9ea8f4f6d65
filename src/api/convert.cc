/*
 * Translates between the public enums and values and the internal ones. Enums meet at the code of
 * a row in the report or encoding table: going out is a plain cast of that code, which the
 * static_asserts keep valid, while coming in looks the row up, because a public enum can hold a
 * number that has no row. Values cross as their sign-exponent and significand, and the Value
 * methods take the same route before narrowing or formatting.
 */
#include "api/convert.h"

#include <new>

#include "teku/teku_c.h"
#include "values/format.h"
#include "values/reports.h"

namespace teku {

// The enumerators of the two public headers are the numbers of the rows of
// kReports and kEncodings.
static_assert(static_cast<int>(Report::kNone) == ReportOf(StopCause::kNone).code);
static_assert(static_cast<int>(Report::kEmptyStack) == ReportOf(StopCause::kEmptyStack).code);
static_assert(static_cast<int>(Report::kMalformedNumber) == ReportOf(StopCause::kMalformedNumber).code);
static_assert(static_cast<int>(Report::kOutOfRange) == ReportOf(StopCause::kOutOfRange).code);
static_assert(static_cast<int>(Report::kOutOfMemory) == ReportOf(StopCause::kOutOfMemory).code);
static_assert(static_cast<int>(Report::kShowAll) == ReportOf(StopCause::kShowAll).code);
static_assert(static_cast<int>(Report::kLimit) == ReportOf(StopCause::kLimit).code);
static_assert(TEKU_REPORT_NONE == ReportOf(StopCause::kNone).code);
static_assert(TEKU_REPORT_EMPTY_STACK == ReportOf(StopCause::kEmptyStack).code);
static_assert(TEKU_REPORT_MALFORMED_NUMBER == ReportOf(StopCause::kMalformedNumber).code);
static_assert(TEKU_REPORT_OUT_OF_RANGE == ReportOf(StopCause::kOutOfRange).code);
static_assert(TEKU_REPORT_OUT_OF_MEMORY == ReportOf(StopCause::kOutOfMemory).code);
static_assert(TEKU_REPORT_SHOW_ALL == ReportOf(StopCause::kShowAll).code);
static_assert(TEKU_REPORT_LIMIT == ReportOf(StopCause::kLimit).code);
static_assert(static_cast<int>(TextEncoding::kUtf8) == EncodingRowOf(Encoding::kUtf8).code);
static_assert(static_cast<int>(TextEncoding::kShiftJis) == EncodingRowOf(Encoding::kShiftJis).code);
static_assert(TEKU_UTF8 == EncodingRowOf(Encoding::kUtf8).code);
static_assert(TEKU_SHIFT_JIS == EncodingRowOf(Encoding::kShiftJis).code);

// A number that has no row reads as UTF-8, so callers have no error to handle.
Encoding Internal(TextEncoding e) {
  const EncodingRow* row = EncodingRowOfCode(static_cast<int>(e));
  return row ? row->encoding : Encoding::kUtf8;
}

TextEncoding Public(Encoding e) { return static_cast<TextEncoding>(EncodingRowOf(e).code); }

Report Public(StopCause c) { return static_cast<Report>(ReportOf(c).code); }

// Carrying the two bit fields over, rather than converting through double, leaves nothing to
// round; FromValue is the reverse.
Value ToValue(Extended v) {
  ExtendedBits b = ToBits(v);
  return Value::FromBits(b.sign_exponent, b.significand);
}

Extended FromValue(const Value& v) { return FromBits(v.sign_exponent(), v.significand); }

double Value::ToDouble() const noexcept { return static_cast<double>(FromValue(*this)); }

// Formatting may need memory, and an exception leaving a noexcept function would end the program,
// so a failure gives an empty string.
std::string Value::Text() const noexcept {
  try {
    return FormatValue(FromValue(*this));
  } catch (...) {
    return std::string();
  }
}

const char* ReportName(Report r) noexcept {
  const ReportRow* row = ReportOfCode(static_cast<int>(r));
  return row ? row->name.data() : nullptr;
}

// Empty for a number without a row, and also for a row without a text.
std::string_view ReportMessage(Report r, TextEncoding e) noexcept {
  const ReportRow* row = ReportOfCode(static_cast<int>(r));
  if (row == nullptr || row->text == nullptr) return std::string_view();
  return Internal(e) == Encoding::kShiftJis ? row->text->sjis : row->text->utf8;
}

const char* EncodingName(TextEncoding e) noexcept {
  const EncodingRow* row = EncodingRowOfCode(static_cast<int>(e));
  return row ? row->name.data() : nullptr;
}

// The target is written only when the name is found, and may be null to test a name alone.
bool EncodingNamed(std::string_view name, TextEncoding* e) noexcept {
  const EncodingRow* row = EncodingOfName(name);
  if (row == nullptr) return false;
  if (e != nullptr) *e = static_cast<TextEncoding>(row->code);
  return true;
}

}  // namespace teku
