// What a conversation at a terminal says on standard error. After a message
// or 全表示 every later line is read and ignored until an end word, which a
// user typing at a terminal cannot see; and a terminal waiting for its first
// line shows nothing at all. When standard input and standard error are both
// terminals, one line on standard error says that the conversation has
// begun and how to end it, and one line, once per run, that it has
// stopped. Standard output never changes; without a terminal nothing is
// written.
#ifndef TEKU_PROGRAM_STOP_HINT_H_
#define TEKU_PROGRAM_STOP_HINT_H_

#include <string>
#include <string_view>

#include "engine/lines.h"
#include "input/line_reader.h"
#include "program/system.h"
#include "text/output.h"
#include "text/texts.h"

namespace teku {

namespace hint_texts {
extern const Text kStopped;            // teku: 評価を止めました
extern const Text kReportInFile;       // （報告はファイル
extern const Text kReportInFileEnd;    //  にあります）
extern const Text kReportThroughPipe;  // （報告はパイプの先にあります）
extern const Text kReportElsewhere;    // （報告は標準出力にあります）
extern const Text kLinesAfter;         // 。以降の行は評価されません。「終わり」または Ctrl-D (Windows: Ctrl-Z) で終了します。
extern const Text kStartLine;          // teku: 計算する文を 1 行ずつ入力してください。…
}  // namespace hint_texts

struct StopHint {
  int fd = -1;  // where the lines go; -1: nowhere
  bool given = false;
  OutputPlace output;
};

// The lines for a run reading `input`: on standard error when the input is
// typed at a terminal and standard error is a terminal too.
StopHint StopHintFor(const LineReader& input);

// The start line, at once (in the encoding of the output).
void NoteStart(const StopHint& hint, const Output& out);

// Once the evaluation has stopped, the first time only: what standard output
// holds is written first, so that the hint follows the message that stopped
// the run, and then the hint, in the encoding of the output.
void NoteStop(StopHint& hint, bool stopped, Output& out);

// The two lines as a run's observer: the start line when it starts, the
// hint when it stops, in the encoding of `shown`, the output a user reads
// (which is flushed before the hint).
class StopHintLines final : public LineObserver {
 public:
  StopHintLines(const LineReader& input, Output& shown) : hint_(StopHintFor(input)), shown_(shown) {}
  void Started(RunState&) override { NoteStart(hint_, shown_); }
  void Stopped(RunState& run) override { NoteStop(hint_, run.stop, shown_); }

 private:
  StopHint hint_;
  Output& shown_;
};

// The hint line as written, with its line end.
std::string StopHintLine(Encoding encoding, const OutputPlace& output);
// The start line as written, with its line end.
std::string StartLine(Encoding encoding);

}  // namespace teku

#endif  // TEKU_PROGRAM_STOP_HINT_H_
