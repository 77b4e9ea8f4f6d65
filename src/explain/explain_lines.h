// The lines of a conversation explained as they are evaluated: each line's
// table, after a heading with its number, written to an output of its own
// while the usual output is gathered apart.
#ifndef TEKU_EXPLAIN_EXPLAIN_LINES_H_
#define TEKU_EXPLAIN_EXPLAIN_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lines.h"
#include "explain/explain.h"
#include "input/line_reader.h"
#include "text/output.h"

namespace teku {

// The observer of ReadLines that explains each line on `out` (the run's
// own output holds the usual output). The end word is explained too. The
// explanation shown so far is flushed before the next line is waited for;
// a write that failed ends the reading.
class LineExplainer final : public LineObserver {
 public:
  LineExplainer(Output& out, LineReader& input) : out_(out), input_(input), recorder_(pieces_) {}
  void LineRead(RunState& run, std::string_view raw) override;
  bool ReadsUtf8Directly() const override { return false; }
  bool Evaluate(RunState& run, std::string_view raw, const Decoded& line, std::string& storage) override;
  bool LineEvaluated(RunState& run, std::string_view raw, const Decoded& line, bool end_word) override;
  void Stopped(RunState& run) override;

 private:
  Output& out_;
  LineReader& input_;
  std::vector<Piece> pieces_;
  PieceRecorder recorder_;
  size_t number_ = 0;  // of the line read last
  // The stack the line found, and whether it was read after the stop.
  StackSnapshot before_;
  bool stopped_ = false;
};

// The usual output, gathered apart while the explanation is written, after
// its heading.
void WriteUsualOutput(Output& out, const Output& usual);

}  // namespace teku

#endif  // TEKU_EXPLAIN_EXPLAIN_LINES_H_
