// The sentence loop: comments, numbers, words and ignored characters.
#ifndef TEKU_ENGINE_SENTENCE_H_
#define TEKU_ENGINE_SENTENCE_H_

#include "values/run_state.h"

namespace teku {

// Evaluates the line until it is empty or the stop flag is set. The
// kLinePadding bytes after the line must be readable, the first of them a
// line-end byte.
void EvaluateLine(RunState& run, LineBuffer line);

// Evaluates UTF-8 text that IsDirectUtf8 accepts, with the padding as above,
// as EvaluateLine would its conversion to Shift-JIS, up to the first number
// that is not plain (digits of either width, commas and at most one point;
// see sentence.cc), comment or 表示. Returns the text from
// there on, which is to be converted and given to EvaluateLine; empty when
// the whole line has been evaluated or the stop flag is set.
LineBuffer EvaluateUtf8Line(RunState& run, LineBuffer line);

}  // namespace teku

#endif  // TEKU_ENGINE_SENTENCE_H_
