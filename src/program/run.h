// A whole run of teku: the help check, command-parameter or conversation
// mode (engine/lines.h), the final display, and what cannot be reported on
// standard output.
#ifndef TEKU_PROGRAM_RUN_H_
#define TEKU_PROGRAM_RUN_H_

#include <string>
#include <string_view>
#include <vector>

#include "engine/lines.h"
#include "input/line_reader.h"
#include "text/encoding.h"
#include "text/output.h"
#include "values/run_state.h"

namespace teku {

class TerminalLines;

// What the program's process gives a run beyond its streams: where the
// hints go (explain/hints.h), the file descriptor of standard error or,
// with `captured_hints`, a string that gathers them, and whether they are
// given without --hints (standard error is a terminal); and the line editor
// of a terminal, whose Ctrl-C interrupts the evaluation and whose take-back
// key takes back a line (program/take_back.h), when standard input is one.
struct ProgramSetting {
  int hint_fd = -1;
  std::string* captured_hints = nullptr;
  bool hints_by_default = false;
  TerminalLines* editor = nullptr;
};

// Runs teku with the command-line arguments `args` (without the program
// name), reading lines from `input` when there is no argument. Returns the
// exit status: 0 for every orderly run, 1 when standard input or output
// failed, with the reason in `error`.
int RunProgram(const std::vector<std::string_view>& args, LineReader& input, Output& out,
               std::string& error, const ProgramSetting& setting = {});

// A whole run in memory, for tests, benchmarks and the fuzzer; `hints` as
// standard error would show them with --hints.
struct RunResult {
  std::string out;
  std::string error;
  std::string hints;
  int status = 0;
};
RunResult RunInMemory(const std::vector<std::string>& args, std::string_view input,
                      Encoding locale = Encoding::kUtf8);

}  // namespace teku

#endif  // TEKU_PROGRAM_RUN_H_
