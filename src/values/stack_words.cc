#include "values/stack_words.h"

#include "values/format.h"
#include "base/placement.h"

namespace teku {

// The longest text FormatValue writes ("-1.000000000E-4951", 18 columns)
// with room to spare.
constexpr size_t kLongestValue = 32;

void Stop(RunState& run, StopCause cause) {
  if (run.cause == StopCause::kNone) run.cause = cause;
  run.stop = true;
}

void ReportNoMemory(RunState& run) {
  run.out.LineAfterFailure(texts::kOutOfMemory);
  Stop(run, StopCause::kOutOfMemory);
}

void ReportStackEmpty(RunState& run) {
  run.out.Line(texts::kStackEmpty);
  Stop(run, StopCause::kEmptyStack);
}

TEKU_STARTUP_CODE void ClearStack(RunState& run) {
  run.stack.Clear();
  run.stop = false;
}

TEKU_STARTUP_CODE void ShowTop(RunState& run) {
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
  Stop(run, StopCause::kShowAll);
}

void ReportOutOfRange(RunState& run) {
  run.out.Line(texts::kOutOfRange);
  Stop(run, StopCause::kOutOfRange);
}

void ReportLimit(RunState& run) {
  run.out.Line(texts::kLimit);
  Stop(run, StopCause::kLimit);
}

void ReportMalformed(RunState& run) {
  run.out.Line(texts::kMalformed);
  Stop(run, StopCause::kMalformedNumber);
}

}  // namespace teku
