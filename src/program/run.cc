#include "program/run.h"

#include <errno.h>

#include <cstring>
#include <new>

#include "base/placement.h"
#include "engine/help.h"
#include "engine/lines.h"
#include "program/explain_run.h"
#include "program/stop_hint.h"
#include "text/line_buffer.h"

namespace teku {
namespace {

std::string StreamError(const char* stream, int err) {
  return std::string(stream) + ": " + std::strerror(err);
}

}  // namespace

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
  if (!args.empty()) {
    EvaluateArgument(run, args[0], storage);
  } else if (StopHintLines hint(input, out); ReadLines(run, input, storage, hint) == LinesEnd::kReadError) {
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
