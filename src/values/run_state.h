// The records a run works on, passed explicitly to every routine that needs
// them, so that a whole run can be evaluated in-process.
#ifndef TEKU_VALUES_RUN_STATE_H_
#define TEKU_VALUES_RUN_STATE_H_

#include <atomic>
#include <cstdint>

#include "text/line_buffer.h"
#include "text/output.h"
#include "values/value_stack.h"

namespace teku {

// What set the stop flag: the report made, or 全表示.
enum class StopCause : uint8_t {
  kNone,
  kEmptyStack,
  kMalformedNumber,
  kOutOfRange,
  kOutOfMemory,
  kShowAll,
  kLimit,
};

// No limit on the steps of the counting words: more than any run can take.
inline constexpr uint64_t kNoStepLimit = UINT64_MAX;

struct RunState {
  explicit RunState(Output& o) : out(o) {}
  ValueStack stack;
  // Set by every failure report and by 全表示; once set, nothing more is
  // evaluated and the final display is suppressed.
  bool stop = false;
  // What first set the stop flag since the run began (the end of a run
  // clears the flag, not this).
  StopCause cause = StopCause::kNone;
  // The steps the counting words may still take (kNoStepLimit: no limit),
  // and a flag another thread may set to stop the run (null: none). Either
  // one ends evaluation with the limit report.
  uint64_t steps_left = kNoStepLimit;
  const std::atomic<bool>* interrupt = nullptr;
  Output& out;
};

// Whether the interrupt flag has been set.
inline bool Interrupted(const RunState& run) {
  return run.interrupt != nullptr && run.interrupt->load(std::memory_order_relaxed);
}

}  // namespace teku

#endif  // TEKU_VALUES_RUN_STATE_H_
