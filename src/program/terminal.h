// Standard input typed at a terminal. With GNU readline the lines are read
// through it: line editing, history kept in a file, word completion on Tab,
// a prompt on standard error, Ctrl-C that discards the line being typed or
// stops the evaluation running, and the take-back key; teku built without
// readline reads them plainly, as the terminal hands them over. On Windows
// the lines typed at a console are read with ReadConsoleW
// (terminal_win32.cc): the console's own line editing and history, word
// completion on Tab, the text in UTF-16 whatever its code page, the same
// prompt, Ctrl-C (a console control handler) and take-back key.
//
// What a twin for another system (program/terminal_<system>.cc) provides:
// the class below with the same members (Next, TakeBackAsked, PutBack,
// ShowStopped, interrupt) and UseTerminal. Everything else (what a
// take-back restores, the interrupt's report) is the program's, in
// program/take_back.h, the same on every system.
#ifndef TEKU_PROGRAM_TERMINAL_H_
#define TEKU_PROGRAM_TERMINAL_H_

#include <atomic>
#include <string>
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
  // The next line typed. A line discarded by Ctrl-C, and the take-back key
  // on an empty line, give an empty line (which is not evaluated).
  bool Next(std::string_view& line, bool& too_long) override;
  // Whether the empty line Next() gave last was the take-back key; asking
  // clears it.
  bool TakeBackAsked();
  // Text the next line begins with in the editor: the line taken back.
  void PutBack(std::string_view line);
  // Whether the prompt says that the evaluation has stopped.
  void ShowStopped(bool stopped);
  // Set by Ctrl-C while a line is evaluated (the run reads it as its
  // interrupt); cleared when the next line is waited for. Null where
  // Ctrl-C is not caught.
  const std::atomic<bool>* interrupt() const;

  // The take-back key and the history file's bound, as documented.
  static constexpr const char* kTakeBackKeyName = "Ctrl-_";
  static constexpr int kHistoryLines = 1000;

 private:
  friend bool UseTerminal(LineReader& input, TerminalLines& editor);
  // readline's command for the take-back key, and its hook for Ctrl-C.
  static int TakeBackKey(int count, int key);
  static int DiscardKey(int count, int key);
  char* last_ = nullptr;  // the line readline gave last, freed at the next
  std::string put_back_;
  std::string history_file_;  // empty: none
  bool take_back_ = false;
  bool stopped_ = false;
  bool caught_ = false;  // Ctrl-C is caught
};

// Takes standard input, a terminal, to be typed at, through `editor`.
// Returns false, and changes nothing, when standard input is no terminal
// or, with readline, when neither standard output nor standard error is a
// terminal to echo on.
bool UseTerminal(LineReader& input, TerminalLines& editor);

}  // namespace teku

#endif  // TEKU_PROGRAM_TERMINAL_H_
