// Standard input typed at a terminal. With GNU readline the lines are read
// through it: line editing, in-session history, word completion on Tab, no
// prompt, no history file; teku built without readline reads them plainly,
// as the terminal hands them over. On Windows the lines typed at a
// console are read with ReadConsoleW (terminal_win32.cc): the console's own
// line editing and history, word completion on Tab, the text in UTF-16
// whatever its code page.
#ifndef TEKU_PROGRAM_TERMINAL_H_
#define TEKU_PROGRAM_TERMINAL_H_

#include <string_view>

#include "input/line_reader.h"

namespace teku {

// readline's lines or the console's (or, on POSIX without readline, none:
// the reader reads plainly).
class TerminalLines final : public TypedLines {
 public:
  TerminalLines() = default;
  TerminalLines(const TerminalLines&) = delete;
  TerminalLines& operator=(const TerminalLines&) = delete;
  ~TerminalLines();
  bool Next(std::string_view& line, bool& too_long) override;

 private:
  char* last_ = nullptr;  // the line given last (malloc'd), freed at the next
};

// Takes standard input, a terminal, to be typed at, through `editor`.
// Returns false, and changes nothing, when standard input is no terminal
// or, with readline, when neither standard output nor standard error is a
// terminal to echo on.
bool UseTerminal(LineReader& input, TerminalLines& editor);

}  // namespace teku

#endif  // TEKU_PROGRAM_TERMINAL_H_
