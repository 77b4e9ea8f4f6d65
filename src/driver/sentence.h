// The sentence loop: comments, numbers, words and ignored characters.
#ifndef TEKU_DRIVER_SENTENCE_H_
#define TEKU_DRIVER_SENTENCE_H_

#include "values/run_state.h"

namespace teku {

// Evaluates the line until it is empty or the stop flag is set. The
// kLinePadding bytes after the line must be readable, the first of them a
// line-end byte.
void EvaluateLine(RunState& run, LineBuffer line);

}  // namespace teku

#endif  // TEKU_DRIVER_SENTENCE_H_
