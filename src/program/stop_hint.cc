#include "program/stop_hint.h"

#include <errno.h>

#include <new>

#include "text/stream.h"

namespace teku {

namespace hint_texts {
// The Shift-JIS bytes are escapes so that the source stays UTF-8;
// stop_hint_test.cc checks each pair against the system converter.
constinit const Text kStopped = {"teku: \x95\x5D\x89\xBF\x82\xF0\x8E\x7E\x82\xDF\x82\xDC\x82\xB5\x82\xBD", "teku: 評価を止めました"};
constinit const Text kReportInFile = {"\x81\x69\x95\xF1\x8D\x90\x82\xCD\x83\x74\x83\x40\x83\x43\x83\x8B ", "（報告はファイル "};
constinit const Text kReportInFileEnd = {" \x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x6A", " にあります）"};
constinit const Text kReportThroughPipe = {"\x81\x69\x95\xF1\x8D\x90\x82\xCD\x83\x70\x83\x43\x83\x76\x82\xCC\x90\xE6\x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x6A", "（報告はパイプの先にあります）"};
constinit const Text kReportElsewhere = {"\x81\x69\x95\xF1\x8D\x90\x82\xCD\x95\x57\x8F\x80\x8F\x6F\x97\xCD\x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x6A", "（報告は標準出力にあります）"};
constinit const Text kLinesAfter = {"\x81\x42\x88\xC8\x8D\x7E\x82\xCC\x8D\x73\x82\xCD\x95\x5D\x89\xBF\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x42\x81\x75\x8F\x49\x82\xED\x82\xE8\x81\x76\x82\xDC\x82\xBD\x82\xCD " TEKU_END_OF_INPUT_KEY " \x82\xC5\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81\x42", "。以降の行は評価されません。「終わり」または " TEKU_END_OF_INPUT_KEY " で終了します。"};
constinit const Text kStartLine = {"teku: \x8C\x76\x8E\x5A\x82\xB7\x82\xE9\x95\xB6\x82\xF0 1 \x8D\x73\x82\xB8\x82\xC2\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42\x81\x75\x8F\x49\x82\xED\x82\xE8\x81\x76\x82\xDC\x82\xBD\x82\xCD " TEKU_END_OF_INPUT_KEY " \x82\xC5\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81\x42", "teku: 計算する文を 1 行ずつ入力してください。「終わり」または " TEKU_END_OF_INPUT_KEY " で終了します。"};
}  // namespace hint_texts

namespace {

std::string_view In(const Text& t, Encoding e) { return e == Encoding::kUtf8 ? t.utf8 : t.sjis; }

void WriteLine(int fd, std::string_view line, Encoding e) {
  while (!line.empty()) {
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
  hint.given = true;
  if (!out.Flush()) return;
  try {
    WriteLine(hint.fd, StopHintLine(out.encoding(), hint.output), out.encoding());
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace teku
