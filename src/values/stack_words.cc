/*
 * Ties the value stack to the output and the stop flag, so that a report or a full display also
 * ends evaluation, while clearing the stack allows it again.
 */
#include "values/stack_words.h"

#include "values/format.h"
#include "text/placement.h"

namespace teku {

// The longest text FormatValue writes ("-1.000000000E-4951", 18 columns)
// with room to spare.
constexpr size_t kLongestValue = 32;

void ReportNoMemory(RunState& run) {
  run.out.LineAfterFailure(texts::kOutOfMemory);
  run.stop = true;
}

void ReportStackEmpty(RunState& run) {
  run.out.Line(texts::kStackEmpty);
  run.stop = true;
}

TEKU_STARTUP_CODE void ClearStack(RunState& run) {
  run.stack.Clear();
  run.stop = false;
}

// Room is asked for first because FormatValue appends straight into the gathering buffer; the
// value stays on the stack.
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
  run.stop = true;
}

void ReportOutOfRange(RunState& run) {
  run.out.Line(texts::kOutOfRange);
  run.stop = true;
}

}  // namespace teku
