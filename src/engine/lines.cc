/*
 * Evaluates text for a run: a single argument, or the lines of a reader one after another, and
 * shows the final top. Each text is decoded, sets the output encoding if it calls for one, and is
 * offered to the observer before the sentence loop gets it. The overloads without an observer pass
 * one whose events do nothing, so both forms share one path. FinishRun belongs after the
 * evaluation, because it empties the stack.
 */
#include "engine/lines.h"

#include <new>

#include "base/placement.h"
#include "engine/blocks.h"
#include "engine/evaluate.h"
#include "text/line_buffer.h"
#include "values/stack_words.h"

namespace teku {
namespace {

// The observer of a run that has none.
class NoObserver final : public LineObserver {};

// One decoded line (or argument) evaluated by the observer or, when it
// leaves the line, by the sentence loop.
TEKU_STARTUP_CODE void EvaluateLine(RunState& run, std::string_view raw, const Decoded& line, std::string& storage,
                                    LineObserver& observer) {
  if (!observer.Evaluate(run, raw, line, storage)) EvaluateDecoded(run, line, storage);
}

}  // namespace

void ObserverPair::Started(RunState& run) {
  first_.Started(run);
  second_.Started(run);
}
void ObserverPair::LineRead(RunState& run, std::string_view raw) {
  first_.LineRead(run, raw);
  second_.LineRead(run, raw);
}
// A line is decoded once for both observers, so one refusal is enough to send it through
// DecodeAsConverted.
bool ObserverPair::ReadsUtf8Directly() const { return first_.ReadsUtf8Directly() && second_.ReadsUtf8Directly(); }
bool ObserverPair::Evaluate(RunState& run, std::string_view raw, const Decoded& line, std::string& storage) {
  // When the first observer takes the line, || keeps the second from evaluating it again.
  return first_.Evaluate(run, raw, line, storage) || second_.Evaluate(run, raw, line, storage);
}
bool ObserverPair::LineEvaluated(RunState& run, std::string_view raw, const Decoded& line, bool end_word) {
  // Both calls are made before the results are combined: && between the calls would hide the event
  // from the second observer whenever the first returns false.
  bool first = first_.LineEvaluated(run, raw, line, end_word);
  bool second = second_.LineEvaluated(run, raw, line, end_word);
  return first && second;
}
void ObserverPair::Stopped(RunState& run) {
  first_.Stopped(run);
  second_.Stopped(run);
}

TEKU_STARTUP_CODE void EvaluateArgument(RunState& run, std::string_view arg, std::string& storage) {
  NoObserver none;
  EvaluateArgument(run, arg, storage, none);
}

TEKU_STARTUP_CODE void EvaluateArgument(RunState& run, std::string_view arg, std::string& storage,
                                        LineObserver& observer) {
  // The argument is evaluated from a copy that has the padding after it.
  std::string copy;
  LineBuffer text;
  try {
    text = PaddedCopy(arg, copy);
  } catch (const std::bad_alloc&) {
    ReportTextOutOfMemory(run, storage);
    return;
  }
  Decoded line = observer.ReadsUtf8Directly() ? Decode(text, storage) : DecodeAsConverted(text, storage);
  // Set before anything is evaluated or reported, so that the output of this text already has the
  // new encoding.
  if (line.sets_encoding) run.out.SetEncoding(line.encoding);
  if (line.out_of_memory)
    ReportTextOutOfMemory(run, storage);
  else
    EvaluateLine(run, text, line, storage, observer);
}

LinesEnd ReadLines(RunState& run, LineReader& input, std::string& storage) {
  NoObserver none;
  return ReadLines(run, input, storage, none);
}

LinesEnd ReadLines(RunState& run, LineReader& input, std::string& storage, LineObserver& observer) {
  Output& out = run.out;
  const bool direct = observer.ReadsUtf8Directly();
  bool stopped = false;
  observer.Started(run);
  for (;;) {
    // A set stop flag does not end the loop: lines are still read, up to an end word or the end of
    // input. The local flag keeps Stopped from being sent again on each later pass.
    if (run.stop && !stopped) {
      stopped = true;
      observer.Stopped(run);
    }
    // Whatever the last line wrote is shown before waiting for the next.
    // (Looking for a buffered line costs a scan of it: only when there is
    // something to show.)
    if (out.pending() && !input.HasBufferedLine() && !out.Flush()) return LinesEnd::kWriteError;
    std::string_view raw;
    LineReader::Status status = input.Next(raw);
    if (status == LineReader::kError) return LinesEnd::kReadError;
    if (status == LineReader::kEnd) return LinesEnd::kEndOfInput;
    observer.LineRead(run, raw);
    if (status == LineReader::kTooLong) {
      ReportTextOutOfMemory(run, storage);
      continue;
    }
    Decoded line = direct ? Decode(raw, storage, [&input](std::string_view s) { return input.IsDirectUtf8Line(s); })
                          : DecodeAsConverted(raw, storage);
    if (line.sets_encoding) out.SetEncoding(line.encoding);
    if (line.out_of_memory) {
      ReportTextOutOfMemory(run, storage);
    } else {
      // An empty line has had its LineRead but gets no LineEvaluated, so an observer cannot count
      // on the two coming in pairs.
      if (line.text.empty()) continue;
      // Tested before evaluation and without regard to run.stop, so an end word still ends the
      // reading of a stopped run.
      if (IsEndWord(line.text)) {
        observer.LineEvaluated(run, raw, line, true);
        return LinesEnd::kEndWord;
      }
      if (observer.Evaluate(run, raw, line, storage)) {
        if (!observer.LineEvaluated(run, raw, line, false)) return LinesEnd::kWriteError;
      } else {
        EvaluateDecoded(run, line, storage);
        if (!observer.LineEvaluated(run, raw, line, false)) return LinesEnd::kWriteError;
        // Reached only when the observer left the line to the sentence loop. The blocks come from
        // the same input, after the event for the line that opens them.
        if (MayTakeBlocks(run, line)) EvaluateBlocks(run, input, storage, line.utf8);
      }
    }
    if (out.failed()) return LinesEnd::kWriteError;
  }
}

TEKU_STARTUP_CODE void FinishRun(RunState& run) {
  if (!run.stop) {
    try {
      ShowTop(run);
      run.out.EndLine();
    } catch (const std::bad_alloc&) {
      ReportNoMemory(run);
    }
  }
  // Outside the test above, so the stack is emptied for a stopped run and after a failed display
  // too.
  ClearStack(run);
}

}  // namespace teku
