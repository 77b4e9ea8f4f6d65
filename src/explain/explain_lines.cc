/*
 * Writes a numbered table for each input line as it is evaluated: LineRead resets the record and
 * notes the stack and stop flag, Evaluate gathers the pieces, and LineEvaluated writes them with
 * their hints.
 */
#include "explain/explain_lines.h"

#include "explain/explain_table.h"
#include "explain/hints.h"

namespace teku {

void LineExplainer::LineRead(RunState& run, std::string_view) {
  ++number_;
  pieces_.clear();
  before_ = SnapshotOf(run.stack);
  stopped_ = run.stop;
  out_.SetEncoding(run.out.encoding());
}

bool LineExplainer::Evaluate(RunState& run, std::string_view raw, const Decoded& line, std::string& storage) {
  return recorder_.Evaluate(run, raw, line, storage);
}

bool LineExplainer::LineEvaluated(RunState& run, std::string_view raw, const Decoded&, bool end_word) {
  out_.SetEncoding(run.out.encoding());
  if (end_word) {
    Piece& p = pieces_.emplace_back();
    p.kind = PieceKind::kEndWord;
    p.end = raw.size();
    p.evaluated = !run.stop;
  }
  WriteLineHeading(out_, number_);
  std::vector<FoundHint> hints;
  // stopped_ was noted before the line, so the line that stops the evaluation still gets hints
  // while later ones get none.
  if (!stopped_ && !end_word) hints = ListHints(raw, pieces_, before_, out_.encoding());
  WriteExplanation(out_, raw, pieces_, hints);
  if (out_.failed()) return false;
  // Flushes only when no further line is buffered; false if that fails.
  return !(out_.pending() && !input_.HasBufferedLine() && !out_.Flush());
}

void LineExplainer::Stopped(RunState& run) { out_.SetEncoding(run.out.encoding()); }

void WriteUsualOutput(Output& out, const Output& usual) {
  out.SetEncoding(usual.encoding());
  WriteUsualOutputHeading(out);
  std::string_view b = usual.captured();
  if (b.empty()) return;
  if (b.back() == '\n') b.remove_suffix(1);
  out.Ascii(b);
  out.EndLine();
}

}  // namespace teku
