#include "driver/run.h"

#include <errno.h>

#include <cstring>
#include <new>
#include <system_error>

#include "driver/decode.h"
#include "driver/help.h"
#include "driver/sentence.h"
#include "operations/mpfr_memory.h"
#include "values/run_state.h"
#include "values/stack_words.h"

namespace teku {
namespace {

std::string StreamError(const char* stream, int err) {
  return std::string(stream) + ": " + std::strerror(err);
}

// A text too large for the memory there is (an input line, its converted
// copy, a long number or annotation) ends the evaluation the way a stack
// that cannot grow does: with the out-of-memory report and the stop flag.
void OutOfMemory(RunState& run, std::string& storage) {
  storage = std::string();
  if (!run.stop) ReportNoMemory(run);
}

// The rest a UTF-8 line read as it is hands back, converted like any other
// UTF-8 text and evaluated.
void EvaluateRest(RunState& run, LineBuffer rest, std::string& storage) {
  Decoded converted = DecodeUtf8(rest, storage);
  if (converted.out_of_memory) {
    OutOfMemory(run, storage);
    return;
  }
  EvaluateLine(run, converted.text);
}

[[gnu::always_inline]] inline void Evaluate(RunState& run, const Decoded& line, std::string& storage) {
  if (run.stop) return;
  try {
    if (!line.utf8) {
      EvaluateLine(run, line.text);
      return;
    }
    LineBuffer rest = EvaluateUtf8Line(run, line.text);
    if (!rest.empty()) EvaluateRest(run, rest, storage);
  } catch (const std::bad_alloc&) {
    OutOfMemory(run, storage);
  }
}

// After a UTF-8 line read as it is, or a Shift-JIS line, the lines after it
// that are much like it are evaluated a block at a time, with no search for
// their ends or look at their encoding beyond what the block has had (see
// EvaluateUtf8Lines and EvaluateShiftJisLines).
void EvaluateBlocks(RunState& run, LineReader& input, std::string& storage, bool utf8) {
  for (;;) {
    std::string_view block = input.Block(utf8);
    if (block.empty()) return;
    const char* next = block.data();
    LineBuffer rest;
    try {
      if (utf8)
        rest = EvaluateUtf8Lines(run, block, next);
      else
        EvaluateShiftJisLines(run, block, next);
      if (!rest.empty()) EvaluateRest(run, rest, storage);
    } catch (const std::bad_alloc&) {
      OutOfMemory(run, storage);
    }
    input.Take(static_cast<size_t>(next - block.data()));
    if (run.stop || run.out.failed()) return;
    // Stopped before a line that is not one for the block: the line-by-line
    // reading takes it. (After a rest, or at the block's end, the next block
    // goes on.)
    if (rest.empty() && next != block.data() + block.size()) return;
  }
}

// The lines of standard input, one after the other.
int ReadInTurn(RunState& run, LineReader& input, Output& out, std::string& storage, std::string& error) {
  for (;;) {
    // Whatever the last line wrote is shown before waiting for the next.
    // (Looking for a buffered line costs a scan of it: only when there is
    // something to show.)
    if (out.pending() && !input.HasBufferedLine() && !out.Flush()) break;
    std::string_view raw;
    LineReader::Status status = input.Next(raw);
    if (status == LineReader::kError) {
      out.Flush();
      error = input.error() == ENOMEM ? "memory exhausted" : StreamError("standard input", input.error());
      return 1;
    }
    if (status == LineReader::kEnd) break;
    if (status == LineReader::kTooLong) {
      OutOfMemory(run, storage);
      continue;
    }
    Decoded line = Decode(raw, storage, [&input](std::string_view s) { return input.IsDirectUtf8Line(s); });
    if (line.sets_encoding) out.SetEncoding(line.encoding);
    if (line.out_of_memory) {
      OutOfMemory(run, storage);
    } else {
      if (line.text.empty()) continue;
      if (IsEndWord(line.text)) break;
      Evaluate(run, line, storage);
      if ((line.utf8 || (line.sets_encoding && line.encoding == Encoding::kShiftJis)) && !run.stop && !out.failed())
        EvaluateBlocks(run, input, storage, line.utf8);
    }
    if (out.failed()) break;
  }
  return 0;
}

}  // namespace

namespace {

int RunWhole(const std::vector<std::string_view>& args, LineReader& input, Output& out,
             std::string& error) {
  if (IsHelpOption(args.empty() ? std::string_view() : args[0])) {
    WriteHelp(out);
    if (!out.Flush()) {
      error = StreamError("standard output", out.error());
      return 1;
    }
    return 0;
  }
  RunState run(out);
  std::string storage;
  if (!args.empty()) {
    // The argument is evaluated from a copy that has the padding after it.
    std::string arg;
    LineBuffer text;
    try {
      text = PaddedCopy(args[0], arg);
    } catch (const std::bad_alloc&) {
      OutOfMemory(run, storage);
    }
    if (!run.stop) {
      Decoded line = Decode(text, storage);
      if (line.sets_encoding) out.SetEncoding(line.encoding);
      if (line.out_of_memory)
        OutOfMemory(run, storage);
      else
        Evaluate(run, line, storage);
    }
  } else {
    if (ReadInTurn(run, input, out, storage, error) != 0) return 1;
  }
  if (!run.stop) {
    try {
      ShowTop(run);
      out.EndLine();
    } catch (const std::bad_alloc&) {
      OutOfMemory(run, storage);
    }
  }
  ClearStack(run);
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
int RunProgram(const std::vector<std::string_view>& args, LineReader& input, Output& out,
               std::string& error) {
  bool memory = false;
  try {
    InstallMpfrMemory();
    return RunWhole(args, input, out, error);
  } catch (const std::bad_alloc&) {
    memory = true;
  } catch (const std::system_error& e) {
    memory = e.code().value() == ENOMEM;
    if (!memory) error = e.what();
  }
  if (memory) error = "memory exhausted";
  if (!out.FlushWholeLines() && error.empty()) error = StreamError("standard output", out.error());
  return 1;
}

RunResult RunInMemory(const std::vector<std::string>& args, std::string_view input,
                      Encoding locale) {
  RunResult r;
  try {
    std::vector<std::string_view> views(args.begin(), args.end());
    std::string padded;
    LineReader reader(PaddedCopy(input, padded));
    Output out(-1, locale);
    r.status = RunProgram(views, reader, out, r.error);
    r.out = out.captured();
  } catch (const std::bad_alloc&) {
    r.status = 1;
    r.error = "memory exhausted";
  }
  return r;
}

}  // namespace teku
