// The hint a stopped conversation at a terminal gives: after a message or
// 全表示 every later line is read and ignored until an end word, which a user
// typing at a terminal cannot see. When standard input and standard error
// are both terminals, one line on standard error says so, once per run.
// Standard output never changes; without a terminal nothing is written.
#ifndef TEKU_DRIVER_STOP_HINT_H_
#define TEKU_DRIVER_STOP_HINT_H_

#include "driver/line_reader.h"
#include "text/output.h"
#include "text/texts.h"

namespace teku {

// teku: 以降の行は評価されません。終わり か Ctrl-D で終了します。
extern const Text kStopHint;

struct StopHint {
  int fd = -1;  // where the hint goes; -1: nowhere
  bool given = false;
};

// The hint for a run reading `input`: on standard error when the input is
// typed at a terminal and standard error is a terminal too.
StopHint StopHintFor(const LineReader& input);

// Once the evaluation has stopped, the first time only: what standard output
// holds is written first, so that the hint follows the message that stopped
// the run, and then the hint, in the encoding of the output.
void NoteStop(StopHint& hint, bool stopped, Output& out);

// The hint line as written, with its line end.
std::string_view StopHintLine(Encoding encoding);

}  // namespace teku

#endif  // TEKU_DRIVER_STOP_HINT_H_
