// A whole run of teku: help check, command-parameter or conversation mode,
// the final display.
#ifndef TEKU_DRIVER_RUN_H_
#define TEKU_DRIVER_RUN_H_

#include <string>
#include <string_view>
#include <vector>

#include "text/encoding.h"
#include "driver/line_reader.h"
#include "text/output.h"

namespace teku {

// Runs teku with the command-line arguments `args` (without the program
// name), reading lines from `input` when there is no argument. Returns the
// exit status: 0 for every orderly run, 1 when standard input or output
// failed, with the reason in `error`.
int RunProgram(const std::vector<std::string_view>& args, LineReader& input, Output& out,
               std::string& error);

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
