// teku as a library: the calculator's evaluation in-process.
//
//   #include <teku/teku.h>
//
//   std::string out = teku::Evaluate("3と4をたす");  // "                 7\n"
//
//   teku::Conversation c;           // the stack lives across lines
//   c.Feed("3と4をたす");           // ""
//   c.Feed("2 かける 表示");        // "                14\n"
//   c.Stack();                      // {14}, bottom first
//   c.Finish();                     // "                14\n"
//
// Text in and text out follow the program's encoding rules: UTF-8 input is
// answered in UTF-8, Shift-JIS (code page 932) input in Shift-JIS. A line
// holding a byte of 0x80 or above decides the output encoding from there on
// (valid UTF-8 is UTF-8, anything else Shift-JIS); until one does, the
// encoding of Options::encoding applies (UTF-8 unless asked otherwise).
//
// Every function here is noexcept: nothing is thrown. A text or stack that
// does not fit in memory is the program's own out-of-memory report, written
// into the returned text, with the stop flag set.
//
// Threads: separate Conversation objects may be used at the same time from
// different threads, and Evaluate may be called from any number of threads.
// One Conversation is not to be used from two threads at once.
#ifndef TEKU_TEKU_H_
#define TEKU_TEKU_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <teku/version.h>

// What the shared library exports: this interface and nothing else.
#if defined(__GNUC__)
#define TEKU_API __attribute__((visibility("default")))
#else
#define TEKU_API
#endif

namespace teku {

// The library's version, the same as the program's: "1.0".
inline constexpr int kVersionMajor = TEKU_VERSION_MAJOR;
inline constexpr int kVersionMinor = TEKU_VERSION_MINOR;
TEKU_API const char* VersionString() noexcept;

// The encoding of the text the library writes.
enum class TextEncoding { kUtf8, kShiftJis };

struct Options {
  // The output encoding until an input line with a byte of 0x80 or above
  // decides it (plain ASCII input decides nothing). The program takes this
  // from the locale; the library does not look at the environment.
  TextEncoding encoding = TextEncoding::kUtf8;
};

// Evaluates `text` as the program does in command-parameter mode and
// returns what it writes, byte for byte what `teku TEXT` writes: the
// reports and 表示 lines, then the final display (the top value, or
// "スタックには何もありません"), unless a report or 全表示 suppressed it.
// The text is taken as the program takes its first argument, whatever bytes
// it holds; a help option ("/?" and the others) writes the help text.
// When `written` is given, it receives the encoding the text is written in.
TEKU_API std::string Evaluate(std::string_view text, const Options& options = {},
                              TextEncoding* written = nullptr) noexcept;

// A calculation over several input lines, as the program's conversation
// mode runs it: the stack lives from line to line, and a report or 全表示
// stops evaluation until Reset.
class TEKU_API Conversation {
 public:
  explicit Conversation(const Options& options = {}) noexcept;
  ~Conversation();
  Conversation(Conversation&& other) noexcept;
  Conversation& operator=(Conversation&& other) noexcept;
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  // Evaluates input lines and returns what they wrote. A text with several
  // line ends (LF, CR or CR LF) is several lines; the byte 0x1A ends the
  // input. Empty lines are skipped. A line that is exactly an end word
  // ("終わり", "おわり", "終了"), or the byte 0x1A, ends the conversation:
  // the lines after it are not read, Feed returns what those lines wrote
  // followed by what Finish would return, and later calls return "" and do
  // nothing until Reset.
  std::string Feed(std::string_view input) noexcept;

  // The values on the stack, bottom first.
  std::vector<long double> Stack() const noexcept;
  // The number of values on the stack.
  size_t Depth() const noexcept;
  // True once a report (empty stack, malformed number, out of range, out
  // of memory) or 全表示 has stopped evaluation: later lines are read but
  // not evaluated, and the final display is suppressed.
  bool Stopped() const noexcept;
  // True once an end word (or Finish) has ended the conversation.
  bool Ended() const noexcept;
  // The encoding the next output is written in.
  TextEncoding encoding() const noexcept;

  // Ends the conversation as the end of a run does: the final display
  // (unless stopped), then the stack is cleared. Returns "" when the
  // conversation had already ended.
  std::string Finish() noexcept;
  // Starts again: an empty stack, the stop flag cleared, not ended, and the
  // output encoding back to that of the options.
  void Reset() noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
  Options options_;
  // Set when memory for the state itself could not be had.
  bool lost_ = false;
  State* Get() noexcept;
};

}  // namespace teku

#endif  // TEKU_TEKU_H_
