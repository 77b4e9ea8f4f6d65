/*
 * Turns the outcomes of stack operations into output and a stop flag: the reports write their
 * message line and then go through Stop, where the first cause noted wins, while the display
 * functions format values straight into room taken from the output.
 */
#include "values/stack_words.h"

#include "values/format.h"
#include "values/reports.h"
#include "base/placement.h"

namespace teku {

// The longest text FormatValue writes ("-1.000000000E-4951", 18 columns)
// with room to spare.
constexpr size_t kLongestValue = 32;

void Stop(RunState& run, StopCause cause) {
  // A kLimit after a kShowAll leaves kShowAll in place.
  if (run.cause == StopCause::kNone) run.cause = cause;
  run.stop = true;
}

namespace {

// A report: its message line (kReports), then the stop flag.
void WriteReport(RunState& run, StopCause cause) {
  run.out.Line(*ReportOf(cause).text);
  Stop(run, cause);
}

}  // namespace

void ReportNoMemory(RunState& run) {
  run.out.LineAfterFailure(*ReportOf(StopCause::kOutOfMemory).text);
  Stop(run, StopCause::kOutOfMemory);
}

void ReportStackEmpty(RunState& run) { WriteReport(run, StopCause::kEmptyStack); }

// Lowers only the flag; run.cause stays as it was.
TEKU_STARTUP_CODE void ClearStack(RunState& run) {
  run.stack.Clear();
  run.stop = false;
}

TEKU_STARTUP_CODE void ShowTop(RunState& run) {
  // At(0) needs a value: with size() 0 its index, 0 - 1 - 0, would wrap around.
  if (run.stack.IsEmpty())
    run.out.Put(texts::kNothingOnStack);
  else
    FormatValue(run.stack.At(0), run.out.Room(kLongestValue));
}

void ShowAll(RunState& run) {
  for (size_t i = 0, n = run.stack.size(); i < n; ++i) {
    FormatValue(run.stack.At(i), run.out.Room(kLongestValue));
    run.out.EndLine();
  }
  // Reached on an empty stack too, which writes no line but still stops.
  Stop(run, StopCause::kShowAll);
}

void ReportOutOfRange(RunState& run) { WriteReport(run, StopCause::kOutOfRange); }

void ReportLimit(RunState& run) { WriteReport(run, StopCause::kLimit); }

void ReportMalformed(RunState& run) { WriteReport(run, StopCause::kMalformedNumber); }

}  // namespace teku
