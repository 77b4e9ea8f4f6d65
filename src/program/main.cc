// teku: a calculator in Reverse Polish Notation whose input is Japanese text.
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "operations/functions.h"
#include "program/run.h"
#include "program/system.h"
#include "program/terminal.h"
#if TEKU_RUNTIME_MPFR
#include "operations/mpfr_memory.h"
#endif
#include "text/encoding.h"

namespace {

constexpr char kNoMemory[] = "memory exhausted";

// The C++ runtime ends the process through std::terminate when it cannot
// allocate an exception even from its emergency pool, which is itself
// allocated when the program starts: with no memory from the start, even
// the report of it cannot be thrown. That is the one way a run can reach
// here, and it is reported as what it is.
[[noreturn]] void NoMemoryForException() {
  teku::ReportOnStandardError(kNoMemory, sizeof kNoMemory - 1);
  teku::EndNow(1);
}

// The reason of a failed standard stream in the language of the locale's
// messages: RunProgram gives strerror's text in the C locale, and the
// stream still holds its errno (program/system.h, ReasonInLocale).
void InLocaleLanguage(std::string& error, const teku::Output& out, const teku::LineReader& input,
                      teku::Encoding encoding) {
  const std::pair<const char*, int> streams[] = {{"standard output: ", out.error()},
                                                 {"standard input: ", input.error()}};
  for (auto [prefix, err] : streams) {
    if (err == 0 || error.rfind(prefix, 0) != 0) continue;
    try {
      std::string reason;
      if (teku::ReasonInLocale(err, encoding, reason)) error = std::string(prefix) + reason;
    } catch (...) {
      // The reason as it was.
    }
    return;
  }
}

int Run(int argc, char** argv) {
  const teku::Encoding encoding = teku::ProgramEncoding();
  const std::vector<std::string> given = teku::ProgramArguments(argc, argv, encoding);
  std::vector<std::string_view> args(given.begin(), given.end());
  teku::LineReader input(0);
  // Typed lines are edited with readline; redirected input is read as it is.
  bool reads_lines = args.empty() || (args.size() == 1 && (args[0] == "--explain" || args[0] == "--hints"));
  teku::TerminalLines editor;
  if (reads_lines) teku::UseTerminal(input, editor);
  teku::Output out(1, encoding);
  std::string error;
  // Hints go to a standard error that is a terminal, or with --hints.
  teku::ProgramSetting setting;
  setting.hint_fd = 2;
  setting.hints_by_default = teku::IsTerminal(2);
  setting.editor = &editor;
  int status = teku::RunProgram(args, input, out, error, setting);
  if (status != 0) {
    InLocaleLanguage(error, out, input, encoding);
    teku::ReportOnStandardError(error.data(), error.size());
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away is a failed write like any other: reported, and
  // the run ends with status 1, rather than the process killed by SIGPIPE.
  teku::PrepareProcess();
  std::set_terminate(NoMemoryForException);
#if TEKU_RUNTIME_MPFR
  // The program owns its process, and with it GMP's memory functions: teku's
  // own make memory running out inside MPFR a report. A request beyond the
  // thread's reserve, which no computation of teku's reaches, would end the
  // run as not even an exception could be had.
  teku::UseTekuGmpMemory(NoMemoryForException);
#endif
  // Memory that runs out before the run has any output (the argument
  // vector, the buffers) has nowhere to be reported in order but here.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    teku::ReportOnStandardError(kNoMemory, sizeof kNoMemory - 1);
    return 1;
  }
}
