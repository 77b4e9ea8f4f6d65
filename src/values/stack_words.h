// The stack operations as the rest of teku uses them: with their messages and
// their effect on the stop flag.
#ifndef TEKU_VALUES_STACK_WORDS_H_
#define TEKU_VALUES_STACK_WORDS_H_

#include "values/extended.h"
#include "values/run_state.h"

namespace teku {

// The reports of a failed Push (no memory left) and a failed Pop (empty
// stack), kept out of line so that the common case stays small.
void ReportNoMemory(RunState& run);
void ReportStackEmpty(RunState& run);

// Pushes v; when memory runs out, reports it and sets the stop flag.
inline void Push(RunState& run, Extended v) {
  if (!run.stack.Push(v)) ReportNoMemory(run);
}
// Pops into v; on an empty stack writes "スタックが空です", sets the stop flag
// and returns false, leaving v untouched.
inline bool Pop(RunState& run, Extended& v) {
  if (run.stack.Pop(v)) return true;
  ReportStackEmpty(run);
  return false;
}
inline bool IsEmpty(const RunState& run) { return run.stack.IsEmpty(); }
void ClearStack(RunState& run);
// Writes the top value, or "スタックには何もありません", without a line end.
void ShowTop(RunState& run);
// Writes every value, top first, one a line, then sets the stop flag.
void ShowAll(RunState& run);

// Sets the stop flag, noting its cause unless one is noted already.
void Stop(RunState& run, StopCause cause);

// The out-of-range report: "数値が範囲外です" and the stop flag.
void ReportOutOfRange(RunState& run);
// The malformed-number report: "数値表現が正しくありません" and the stop flag.
void ReportMalformed(RunState& run);
// The limit report, for a step limit reached or an interrupt:
// "計算の上限に達しました" and the stop flag.
void ReportLimit(RunState& run);

}  // namespace teku

#endif  // TEKU_VALUES_STACK_WORDS_H_
