// One decoded line evaluated, whichever way it was decoded, and the report
// for a text that does not fit in memory.
#ifndef TEKU_ENGINE_EVALUATE_H_
#define TEKU_ENGINE_EVALUATE_H_

#include <string>

#include "input/decode.h"
#include "values/run_state.h"

namespace teku {

// A text too large for the memory there is (an input line, its converted
// copy, a long number or annotation) ends the evaluation the way a stack
// that cannot grow does: with the out-of-memory report and the stop flag.
// `storage` is given back.
void ReportTextOutOfMemory(RunState& run, std::string& storage);

// Evaluates the rest a UTF-8 line read as it is hands back (see
// EvaluateUtf8Line), converted like any other UTF-8 text.
void EvaluateRest(RunState& run, LineBuffer rest, std::string& storage);

// Evaluates a decoded line unless the stop flag is set: Shift-JIS text by
// EvaluateLine, UTF-8 read as it is by EvaluateUtf8Line and its rest. Out
// of memory is reported, never thrown; a run whose interrupt flag is set
// makes the limit report instead.
void EvaluateDecoded(RunState& run, const Decoded& line, std::string& storage);

}  // namespace teku

#endif  // TEKU_ENGINE_EVALUATE_H_
