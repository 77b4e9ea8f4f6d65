/*
 * Evaluates the text or the input lines into an output held in memory, while the explanation goes
 * to the real one. A given text is explained whole after its evaluation; input lines are explained
 * by observers during the reading. The gathered usual output then follows, even after a read
 * error.
 */
#include "program/explain_run.h"

#include <errno.h>

#include <cstring>

#include "engine/lines.h"
#include "explain/explain.h"
#include "explain/explain_lines.h"
#include "explain/explain_table.h"
#include "explain/hints.h"
#include "program/stop_hint.h"

namespace teku {
namespace {

std::string StreamError(const char* stream, int err) { return std::string(stream) + ": " + std::strerror(err); }

}  // namespace

int RunExplained(const std::vector<std::string_view>& args, LineReader& input, Output& out, std::string& error,
                 const std::atomic<bool>* interrupt) {
  Output usual(-1, out.encoding());
  RunState run(usual);
  run.interrupt = interrupt;
  bool read = true;
  if (!args.empty()) {
    std::string storage;
    std::vector<Piece> pieces;
    ExplainArgument(run, args[0], storage, pieces);
    // The evaluation can leave `usual` in another encoding than it began with; the explanation
    // must match it.
    out.SetEncoding(usual.encoding());
    WriteExplanation(out, args[0], pieces, ListHints(args[0], pieces, StackSnapshot{}, out.encoding()));
  } else {
    std::string storage;
    LineExplainer explainer(out, input);
    StopHintLines hint(input, out);
    ObserverPair observers(explainer, hint);
    read = ReadLines(run, input, storage, observers) != LinesEnd::kReadError;
  }
  // The values left below the top: a hint line after the tables.
  FoundHint left;
  if (read && LeftValuesHint(run, out.encoding(), left)) WriteHintLine(out, left);
  // After a read error the final display is skipped.
  if (read) FinishRun(run);
  WriteUsualOutput(out, usual);
  // Checked before the read error, so a failed write is the reason given when both fail.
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
