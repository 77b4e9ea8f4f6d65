// teku: a calculator in Reverse Polish Notation whose input is Japanese text.
#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"

int main(int argc, char** argv) {
  // A reader that goes away is a failed write like any other: reported, and
  // the run ends with status 1, rather than the process killed by SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  teku::LineReader input(0);
  // Typed lines are edited with readline; redirected input is read as it is.
  if (args.empty() && isatty(0)) input.UseTerminal();
  teku::Output out(1, teku::LocaleEncoding());
  std::string error;
  int status = teku::RunProgram(args, input, out, error);
  if (status != 0) {
    std::string line = "teku: " + error + "\n";
    ssize_t ignored = write(2, line.data(), line.size());
    (void)ignored;
  }
  return status;
}
