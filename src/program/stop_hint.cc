/*
 * Writes the lines a conversation at a terminal shows on standard error, one at its start and one
 * when evaluation stops. StopHintFor decides once whether they appear: a negative descriptor
 * silences both NoteStart and NoteStop. The stop line is joined from fragments chosen by where
 * standard output goes. A line that cannot be built or written is dropped without failing the run.
 */
#include "program/stop_hint.h"

#include <errno.h>

#include <new>

#include "text/stream.h"

namespace teku {

namespace hint_texts {
constinit const Text kStopped = "teku: 評価を止めました"_text;
constinit const Text kReportInFile = "（報告はファイル "_text;
constinit const Text kReportInFileEnd = " にあります）"_text;
constinit const Text kReportThroughPipe = "（報告はパイプの先にあります）"_text;
constinit const Text kReportElsewhere = "（報告は標準出力にあります）"_text;
// Begins with the full stop because it closes the sentence kStopped opens, with or without a
// bracketed place between them.
constinit const Text kLinesAfter = "。以降の行は評価されません。「終わり」または " TEKU_END_OF_INPUT_KEY " で終了します。"_text;
constinit const Text kStartLine = "teku: 計算する文を 1 行ずつ入力してください。「終わり」または " TEKU_END_OF_INPUT_KEY " で終了します。"_text;
}  // namespace hint_texts

namespace {

std::string_view In(const Text& t, Encoding e) { return e == Encoding::kUtf8 ? t.utf8 : t.sjis; }

void WriteLine(int fd, std::string_view line, Encoding e) {
  while (!line.empty()) {
    // A write may take only part of the line; the loop sends the rest.
    long n = WriteSome(fd, line.data(), line.size(), e);
    if (n < 0 && errno == EINTR) continue;
    // A line that cannot be written is left out: it changes nothing else.
    if (n <= 0) return;
    line.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

StopHint StopHintFor(const LineReader& input) {
  StopHint hint;
  if (input.terminal() && IsTerminal(2)) {
    hint.fd = 2;
    hint.output = PlaceOf(1, ProgramEncoding());
  }
  return hint;
}

// A terminal adds no place, as the report is already on view; a file /tmp/r gives 評価を止めました（報告はファイル
// /tmp/r にあります） before the closing fragment.
std::string StopHintLine(Encoding e, const OutputPlace& output) {
  using namespace hint_texts;
  std::string line(In(kStopped, e));
  switch (output.kind) {
    case OutputPlace::kTerminal:
      break;
    case OutputPlace::kFile:
      line += In(kReportInFile, e);
      line += output.file;
      line += In(kReportInFileEnd, e);
      break;
    case OutputPlace::kPipe:
      line += In(kReportThroughPipe, e);
      break;
    case OutputPlace::kElsewhere:
      line += In(kReportElsewhere, e);
      break;
  }
  line += In(kLinesAfter, e);
  line += '\n';
  return line;
}

std::string StartLine(Encoding e) {
  std::string line(In(hint_texts::kStartLine, e));
  line += '\n';
  return line;
}

// The lines are left out, too, when there is no memory for them.
void NoteStart(const StopHint& hint, const Output& out) {
  if (hint.fd < 0) return;
  try {
    WriteLine(hint.fd, StartLine(out.encoding()), out.encoding());
  } catch (const std::bad_alloc&) {
  }
}

void NoteStop(StopHint& hint, bool stopped, Output& out) {
  if (!stopped || hint.given || hint.fd < 0) return;
  // Set before the attempt, so a hint lost to a failed flush or lack of memory is not tried again.
  hint.given = true;
  if (!out.Flush()) return;
  try {
    WriteLine(hint.fd, StopHintLine(out.encoding(), hint.output), out.encoding());
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace teku
