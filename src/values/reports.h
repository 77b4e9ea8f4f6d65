// The reports, one row each: what stopped the evaluation (its cause in
// RunState), the message line it writes, its number in the public interface
// (teku::Report, teku_report) and its name as the bindings spell it. The
// message, the stop and the public code of every report come from here: the
// stack words, the explanation, the library's interfaces and the bindings
// (through the interface) read these rows, and no other table of reports
// exists.
#ifndef TEKU_VALUES_REPORTS_H_
#define TEKU_VALUES_REPORTS_H_

#include <cstddef>
#include <string_view>

#include "text/texts.h"
#include "values/run_state.h"

namespace teku {

struct ReportRow {
  StopCause cause;
  // The message line; nullptr for none (kNone, and 全表示, which stops after
  // writing the stack).
  const Text* text;
  // The number of teku::Report and teku_report (api/convert.cc checks the
  // enumerators of both headers against it).
  int code;
  // As the bindings spell it: the JavaScript value, and upper case with '_'
  // for '-' the name of the member (Report.EMPTY_STACK).
  std::string_view name;
};

// In the order of StopCause and of the public codes.
inline constexpr ReportRow kReports[] = {
    {StopCause::kNone, nullptr, 0, "none"},
    {StopCause::kEmptyStack, &texts::kStackEmpty, 1, "empty-stack"},
    {StopCause::kMalformedNumber, &texts::kMalformed, 2, "malformed-number"},
    {StopCause::kOutOfRange, &texts::kOutOfRange, 3, "out-of-range"},
    {StopCause::kOutOfMemory, &texts::kOutOfMemory, 4, "out-of-memory"},
    {StopCause::kShowAll, nullptr, 5, "show-all"},
    {StopCause::kLimit, &texts::kLimit, 6, "limit"},
};
inline constexpr size_t kReportCount = sizeof kReports / sizeof kReports[0];

constexpr bool ReportsInOrder() {
  for (size_t i = 0; i < kReportCount; ++i)
    if (static_cast<size_t>(kReports[i].cause) != i || kReports[i].code != static_cast<int>(i)) return false;
  return static_cast<size_t>(StopCause::kLimit) + 1 == kReportCount;
}
static_assert(ReportsInOrder(), "one row per StopCause, in its order, numbered as the public codes");

constexpr const ReportRow& ReportOf(StopCause cause) { return kReports[static_cast<size_t>(cause)]; }

// The row of a public code; nullptr for a number that is none.
constexpr const ReportRow* ReportOfCode(int code) {
  return code >= 0 && static_cast<size_t>(code) < kReportCount ? &kReports[code] : nullptr;
}

}  // namespace teku

#endif  // TEKU_VALUES_REPORTS_H_
