/*
 * Takes a run from its arguments to an exit status. RunProgram wraps RunWhole and turns the
 * exceptions that escape it into an error text and status 1. RunWhole either answers a start
 * option or evaluates into one RunState, from the first argument or from the input lines, and then
 * calls FinishRun before the last flush. The stop flag in that RunState links the steps: once it
 * is set, lines are still read but not evaluated, and FinishRun shows no value.
 */
#include "driver/run.h"

#include <errno.h>

#include <cstring>
#include <new>

#include "driver/blocks.h"
#include "driver/decode.h"
#include "driver/evaluate.h"
#include "driver/explain_run.h"
#include "driver/help.h"
#include "driver/stop_hint.h"
#include "text/line_buffer.h"
#include "values/stack_words.h"
#include "text/placement.h"

namespace teku {
namespace {

// `err` is an errno value, so ENOSPC on standard output gives "standard output: No space left on
// device" on Linux.
std::string StreamError(const char* stream, int err) {
  return std::string(stream) + ": " + std::strerror(err);
}

}  // namespace

TEKU_STARTUP_CODE void EvaluateArgument(RunState& run, std::string_view arg, std::string& storage) {
  // The argument is evaluated from a copy that has the padding after it.
  std::string copy;
  LineBuffer text;
  try {
    text = PaddedCopy(arg, copy);
  } catch (const std::bad_alloc&) {
    // Caught here, the failure becomes a report that sets the stop flag; left to RunProgram it
    // would end the run with status 1.
    ReportTextOutOfMemory(run, storage);
    return;
  }
  Decoded line = Decode(text, storage);
  // Set before either branch below, so that the out-of-memory report also follows the choice of
  // encoding.
  if (line.sets_encoding) run.out.SetEncoding(line.encoding);
  if (line.out_of_memory)
    ReportTextOutOfMemory(run, storage);
  else
    EvaluateDecoded(run, line, storage);
}

LinesEnd ReadLines(RunState& run, LineReader& input, std::string& storage) {
  Output& out = run.out;
  StopHint hint = StopHintFor(input);
  NoteStart(hint, out);
  for (;;) {
    // Done before the read below can block, so a user at a terminal sees the hint while the
    // program waits.
    NoteStop(hint, run.stop, out);
    // Whatever the last line wrote is shown before waiting for the next.
    // (Looking for a buffered line costs a scan of it: only when there is
    // something to show.)
    if (out.pending() && !input.HasBufferedLine() && !out.Flush()) return LinesEnd::kWriteError;
    std::string_view raw;
    LineReader::Status status = input.Next(raw);
    if (status == LineReader::kError) return LinesEnd::kReadError;
    if (status == LineReader::kEnd) return LinesEnd::kEndOfInput;
    if (status == LineReader::kTooLong) {
      ReportTextOutOfMemory(run, storage);
      // The report has set the stop flag, but reading goes on to find the end word or the end of
      // the input.
      continue;
    }
    Decoded line = Decode(raw, storage, [&input](std::string_view s) { return input.IsDirectUtf8Line(s); });
    if (line.sets_encoding) out.SetEncoding(line.encoding);
    if (line.out_of_memory) {
      ReportTextOutOfMemory(run, storage);
    } else {
      if (line.text.empty()) continue;
      // Tested outside EvaluateDecoded, which returns at once when the stop flag is set, so an end
      // word still ends a stopped conversation.
      if (IsEndWord(line.text)) return LinesEnd::kEndWord;
      EvaluateDecoded(run, line, storage);
      if (MayTakeBlocks(run, line)) EvaluateBlocks(run, input, storage, line.utf8);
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
  // The stack is cleared on every path, also after a stop or a failed display.
  ClearStack(run);
}

namespace {

TEKU_STARTUP_CODE int RunWhole(const std::vector<std::string_view>& args, LineReader& input, Output& out,
                               std::string& error) {
  StartOption option = StartOptionOf(args.empty() ? std::string_view() : args[0]);
  if (option == StartOption::kExplain)
    return RunExplained(std::vector<std::string_view>(args.begin() + 1, args.end()), input, out, error);
  if (WriteStartOption(option, out)) {
    if (!out.Flush()) {
      error = StreamError("standard output", out.error());
      return 1;
    }
    return 0;
  }
  RunState run(out);
  std::string storage;
  // Only a failed read returns early, without the final display. The other ways ReadLines ends go
  // on to FinishRun, and the flush after it decides the status.
  if (!args.empty()) {
    EvaluateArgument(run, args[0], storage);
  } else if (ReadLines(run, input, storage) == LinesEnd::kReadError) {
    out.Flush();
    error = input.error() == ENOMEM ? "memory exhausted" : StreamError("standard input", input.error());
    return 1;
  }
  FinishRun(run);
  if (!out.Flush()) {
    error = StreamError("standard output", out.error());
    return 1;
  }
  return 0;
}

}  // namespace

// What cannot be reported in order on standard output ends the run with its
// reason: the lines gathered before are written (an unfinished one is
// dropped), and the status is 1.
TEKU_STARTUP_CODE int RunProgram(const std::vector<std::string_view>& args, LineReader& input, Output& out,
                                 std::string& error) {
  bool memory = false;
  try {
    return RunWhole(args, input, out, error);
  } catch (const std::bad_alloc&) {
    memory = true;
  } catch (const ConverterUnavailable& e) {
    error = std::string("CP932 conversion: ") + std::strerror(e.error);
  }
  if (memory) error = "memory exhausted";
  // The flush comes first in the condition so that it runs whatever `error` holds; a reason
  // already set is kept.
  if (!out.FlushWholeLines() && error.empty()) error = StreamError("standard output", out.error());
  return 1;
}

RunResult RunInMemory(const std::vector<std::string>& args, std::string_view input,
                      Encoding locale) {
  RunResult r;
  try {
    std::vector<std::string_view> views(args.begin(), args.end());
    // Declared before the reader, which reads from this buffer, so that it is destroyed after it.
    std::string padded;
    LineReader reader(PaddedCopy(input, padded));
    Output out(-1, locale);
    r.status = RunProgram(views, reader, out, r.error);
    // Taken whatever the status, so a failed run still returns the output gathered before it.
    r.out = out.captured();
  } catch (const std::bad_alloc&) {
    r.status = 1;
    r.error = "memory exhausted";
  }
  return r;
}

}  // namespace teku
