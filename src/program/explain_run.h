// teku --explain [TEXT]: the text (or each input line) evaluated as usual,
// its explanation written instead of the usual output, and then the usual
// output after a heading.
#ifndef TEKU_PROGRAM_EXPLAIN_RUN_H_
#define TEKU_PROGRAM_EXPLAIN_RUN_H_

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "input/line_reader.h"
#include "text/output.h"

namespace teku {

// `args` are the arguments after --explain: the first is the text; without
// one, the lines of `input` are read as in conversation mode. Returns the
// exit status as RunProgram does, with the reason in `error`.
// `interrupt`, when given, stops the evaluation with the limit report
// (Ctrl-C at a terminal).
int RunExplained(const std::vector<std::string_view>& args, LineReader& input, Output& out, std::string& error,
                 const std::atomic<bool>* interrupt = nullptr);

}  // namespace teku

#endif  // TEKU_PROGRAM_EXPLAIN_RUN_H_
