// The sentence loop: comments, numbers, words and ignored characters.
#ifndef TEKU_DRIVER_SENTENCE_H_
#define TEKU_DRIVER_SENTENCE_H_

#include "values/run_state.h"

namespace teku {

// Evaluates the line until it is empty or the stop flag is set. The
// kLinePadding bytes after the line must be readable, the first of them a
// line-end byte.
void EvaluateLine(RunState& run, LineBuffer line);

// Evaluates UTF-8 text that IsDirectUtf8 accepts, with the padding as above,
// as EvaluateLine would its conversion to Shift-JIS, up to the first number
// that is not plain ASCII digits, comment or 表示. Returns the text from
// there on, which is to be converted and given to EvaluateLine; empty when
// the whole line has been evaluated or the stop flag is set.
LineBuffer EvaluateUtf8Line(RunState& run, LineBuffer line);

// Evaluates the lines of `block` one after the other, as the line-by-line
// reading would (Decode, then EvaluateUtf8Line). The block is whole lines,
// each ended by LF (none by CR or 0x1A), every one of them a text
// IsDirectUtf8 accepts, with the padding after the block. Stops at the stop
// flag, at a failed write, or before a line shorter than 16 bytes, which
// the line-by-line reading takes (for the end words among them). `next` is
// kept at the start of the line after the one being evaluated, so that it
// is right even when an exception leaves that line half done. Returns the
// rest of a line that handed it back, to be converted and given to
// EvaluateLine (`next` is then after that line); otherwise an empty text.
LineBuffer EvaluateUtf8Lines(RunState& run, LineBuffer block, const char*& next);

// The same for a block of Shift-JIS lines, as the line-by-line reading
// would evaluate them (Decode, then EvaluateLine): whole lines, each ended
// by LF (none by CR or 0x1A), with the padding after the block. Stops as
// above, and also before a line whose first 16 bytes are ASCII or whose
// first byte of 0x80 or above can begin a UTF-8 character (0xC2 to 0xF4 are
// tried as UTF-8 first).
void EvaluateShiftJisLines(RunState& run, LineBuffer block, const char*& next);

}  // namespace teku

#endif  // TEKU_DRIVER_SENTENCE_H_
