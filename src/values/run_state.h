// The records a run works on, passed explicitly to every routine that needs
// them, so that a whole run can be evaluated in-process.
#ifndef TEKU_VALUES_RUN_STATE_H_
#define TEKU_VALUES_RUN_STATE_H_

#include "text/line_buffer.h"
#include "text/output.h"
#include "values/value_stack.h"

namespace teku {

struct RunState {
  explicit RunState(Output& o) : out(o) {}
  ValueStack stack;
  // Set by every failure report and by 全表示; once set, nothing more is
  // evaluated and the final display is suppressed.
  bool stop = false;
  Output& out;
};

}  // namespace teku

#endif  // TEKU_VALUES_RUN_STATE_H_
