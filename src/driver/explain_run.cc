/*
 * Evaluates input while explaining it, using two outputs: results go to one that only gathers
 * bytes, the explanation to the caller's. Input is either the first argument or the reader's
 * lines, which share one run state. After a successful read the run is finished; in every case the
 * gathered results are then written below the explanation and flushed.
 */
#include "driver/explain_run.h"

#include <errno.h>

#include <cstring>
#include <new>

#include "driver/decode.h"
#include "driver/evaluate.h"
#include "driver/explain.h"
#include "driver/explain_table.h"
#include "driver/run.h"
#include "driver/stop_hint.h"
#include "text/line_buffer.h"

namespace teku {
namespace {

std::string StreamError(const char* stream, int err) { return std::string(stream) + ": " + std::strerror(err); }

// The usual output, gathered apart while the explanation is written, after
// its heading.
void WriteUsualOutput(Output& out, const Output& usual) {
  out.SetEncoding(usual.encoding());
  WriteUsualOutputHeading(out);
  std::string_view b = usual.captured();
  if (b.empty()) return;
  // EndLine() supplies the last line end, so "5\n" loses its own here and still ends in just one.
  if (b.back() == '\n') b.remove_suffix(1);
  out.Ascii(b);
  out.EndLine();
}

// What ReadLines does, each line explained as it is evaluated. false when
// reading failed.
bool ExplainLines(RunState& run, LineReader& input, Output& out) {
  std::string storage;
  std::vector<Piece> pieces;
  StopHint hint = StopHintFor(input);
  NoteStart(hint, out);
  for (size_t number = 1;; ++number) {
    NoteStop(hint, run.stop, out);
    // Written out before Next() may wait for input. A failed write returns true, since false
    // stands for failed reading alone.
    if (out.pending() && !input.HasBufferedLine() && !out.Flush()) return true;
    std::string_view raw;
    LineReader::Status status = input.Next(raw);
    if (status == LineReader::kError) return false;
    if (status == LineReader::kEnd) return true;
    if (status == LineReader::kTooLong) {
      ReportTextOutOfMemory(run, storage);
      continue;
    }
    Decoded line = DecodeForExplaining(raw, storage);
    if (line.sets_encoding) run.out.SetEncoding(line.encoding);
    out.SetEncoding(run.out.encoding());
    if (line.out_of_memory) {
      ReportTextOutOfMemory(run, storage);
      continue;
    }
    if (line.text.empty()) continue;
    pieces.clear();
    if (IsEndWord(line.text)) {
      Piece& p = pieces.emplace_back();
      p.kind = PieceKind::kEndWord;
      // Counted in the bytes as read, not the decoded ones, because WriteExplanation() is given
      // raw.
      p.end = raw.size();
      p.evaluated = !run.stop;
    } else {
      ExplainDecoded(run, raw, line, storage, pieces);
    }
    WriteLineHeading(out, number);
    WriteExplanation(out, raw, pieces);
    if (out.failed()) return true;
    // front() needs at least one piece, so ExplainDecoded() must leave one for every non-empty
    // line.
    if (pieces.front().kind == PieceKind::kEndWord) return true;
  }
}

}  // namespace

int RunExplained(const std::vector<std::string_view>& args, LineReader& input, Output& out, std::string& error) {
  Output usual(-1, out.encoding());
  RunState run(usual);
  bool read = true;
  if (!args.empty()) {
    std::string copy, storage;
    std::vector<Piece> pieces;
    std::string_view text = ExplainArgument(run, args[0], copy, storage, pieces);
    out.SetEncoding(usual.encoding());
    WriteExplanation(out, text, pieces);
  } else {
    read = ExplainLines(run, input, out);
  }
  if (read) FinishRun(run);
  WriteUsualOutput(out, usual);
  // Checked before read, so when both fail the write error is the one reported.
  if (!out.Flush()) {
    error = StreamError("standard output", out.error());
    return 1;
  }
  if (!read) {
    error = input.error() == ENOMEM ? "memory exhausted" : StreamError("standard input", input.error());
    return 1;
  }
  return 0;
}

}  // namespace teku
