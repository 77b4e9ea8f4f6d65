// A whole run of teku: help check, command-parameter or conversation mode,
// the final display; and the pieces of it that embedding programs use.
#ifndef TEKU_DRIVER_RUN_H_
#define TEKU_DRIVER_RUN_H_

#include <string>
#include <string_view>
#include <vector>

#include "driver/line_reader.h"
#include "text/encoding.h"
#include "text/output.h"
#include "values/run_state.h"

namespace teku {

// Runs teku with the command-line arguments `args` (without the program
// name), reading lines from `input` when there is no argument. Returns the
// exit status: 0 for every orderly run, 1 when standard input or output
// failed, with the reason in `error`.
int RunProgram(const std::vector<std::string_view>& args, LineReader& input, Output& out,
               std::string& error);

// Command-parameter mode: evaluates the argument (any bytes; it is copied
// with the padding the sentence loop needs). Decides the output encoding as
// an input line would.
void EvaluateArgument(RunState& run, std::string_view arg, std::string& storage);

// How ReadLines ended.
enum class LinesEnd { kEndWord, kEndOfInput, kReadError, kWriteError };

// Conversation mode: reads the lines of `input` in turn and evaluates each
// one that is neither empty nor an end word (nothing once the stop flag is
// set), until an end word, the end of the input, a failed read (errno in
// input.error()) or a failed write. What a line writes is flushed before
// the next line is waited for. `storage` is reused from line to line.
LinesEnd ReadLines(RunState& run, LineReader& input, std::string& storage);

// The final display: unless the stop flag is set, the top value (or the
// empty-stack text) and the line end. Then the stack is cleared.
void FinishRun(RunState& run);

// A whole run in memory, for tests, benchmarks and the fuzzer.
struct RunResult {
  std::string out;
  std::string error;
  int status = 0;
};
RunResult RunInMemory(const std::vector<std::string>& args, std::string_view input,
                      Encoding locale = Encoding::kUtf8);

}  // namespace teku

#endif  // TEKU_DRIVER_RUN_H_
