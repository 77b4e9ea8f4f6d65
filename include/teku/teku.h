// teku as a library: the calculator's evaluation in-process.
//
//   #include <teku/teku.h>
//
//   std::string out = teku::Evaluate("3と4をたす");  // "                 7\n"
//
//   teku::Conversation c;           // the stack lives across lines
//   c.Feed("3と4をたす");           // ""
//   c.Feed("2 かける 表示");        // "                14\n"
//   c.Stack();                      // {14} as exact values, bottom first
//   c.report();                     // teku::Report::kNone
//   c.Write("1");                   // "": a stream's line waits for its end
//   c.Write("2 表示\n");            // "                12\n"
//   c.Finish();                     // "                12\n"
//
// The header needs C++17 (the CMake target and teku.pc say so); C programs
// use <teku/teku_c.h>.
//
// Text in and text out follow the program's encoding rules: UTF-8 input is
// answered in UTF-8, Shift-JIS (code page 932) input in Shift-JIS. A line
// holding a byte of 0x80 or above decides the output encoding from there on
// (valid UTF-8 is UTF-8, anything else Shift-JIS); until one does, the
// encoding of Options::encoding applies (UTF-8 unless asked otherwise).
//
// Every function here is noexcept: nothing is thrown, and nothing ends the
// process. A text or stack that does not fit in memory is the program's own
// out-of-memory report ("メモリが足りません"), written into the returned
// text, with the stop flag set and Report::kOutOfMemory. Output a call has
// computed is never lost: the text is handed back without needing memory
// after the evaluation. Only when not even the few bytes of a report can be
// had does a call return an empty text; its report still says
// kOutOfMemory.
//
// Threads: separate Conversation objects may be used at the same time from
// different threads, and Evaluate may be called from any number of threads.
// One Conversation is not to be used from two threads at once; the one
// thing another thread may do to a running call is set the atomic flag that
// Options::interrupt points at.
//
// The host process: the library never ends it (no exit, _exit or abort;
// no thread_local data) and changes nothing of it: GMP's memory functions
// stay the host's, and MPFR allocates through them; MPFR's exponent range
// and flags on the calling thread stay as the host left them. Memory
// running out in teku's own code is the out-of-memory report. Each MPFR
// computation is bounded (well under 64 KiB live): the library first checks
// that a block of that size can be had and reports running out if not,
// before calling MPFR. Limits: a request inside MPFR that fails all the same
// is handled as the host's GMP functions handle it (GMP's own abort); and
// when dlopen brings MPFR or the C++ run-time library into the process with
// libteku, glibc allocates their per-thread state lazily and ends the process
// if it cannot (the loading thread has it allocated while libteku loads;
// linking them at start-up avoids it for every thread).
#ifndef TEKU_TEKU_H_
#define TEKU_TEKU_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <teku/version.h>

#if defined(__cplusplus) && __cplusplus < 201703L && !defined(_MSVC_LANG)
#error "teku/teku.h needs C++17 or later (C programs include teku/teku_c.h)"
#endif

// What the shared library exports: this interface and nothing else.
#if defined(__GNUC__)
#define TEKU_API __attribute__((visibility("default")))
// Types whose layout changed since 1.0 carry a tag in the names of the
// calls that take or return them, so that a program built against 1.0 keeps
// calling the 1.0 forms, which the library still holds.
#define TEKU_ABI_1_1 __attribute__((abi_tag("teku1_1")))
// ExplainedPiece changed after 1.1: a program built against 1.1 keeps
// calling the 1.1 form of Explain.
#define TEKU_ABI_1_2 __attribute__((abi_tag("teku1_2")))
#else
#define TEKU_API
#define TEKU_ABI_1_1
#define TEKU_ABI_1_2
#endif

namespace teku {

// The library's version, the same as the program's: "1.2".
inline constexpr int kVersionMajor = TEKU_VERSION_MAJOR;
inline constexpr int kVersionMinor = TEKU_VERSION_MINOR;
TEKU_API const char* VersionString() noexcept;

// The encoding of the text the library writes.
enum class TextEncoding { kUtf8, kShiftJis };

// What stopped evaluation: the report a call made, kShowAll for 全表示, or
// kNone. The numbers are those of teku_c.h.
enum class Report {
  kNone = 0,
  kEmptyStack = 1,       // スタックが空です
  kMalformedNumber = 2,  // 数値表現が正しくありません
  kOutOfRange = 3,       // 数値が範囲外です
  kOutOfMemory = 4,      // メモリが足りません
  kShowAll = 5,          // 全表示 wrote the stack
  kLimit = 6,            // 計算の上限に達しました: the step limit or the interrupt
};

// The name of a report as the bindings spell it ("none", "empty-stack",
// "malformed-number", "out-of-range", "out-of-memory", "show-all", "limit");
// nullptr for a number that is no report.
TEKU_API const char* ReportName(Report report) noexcept;
// The message line a report writes, without its line end, in an encoding;
// empty for kNone and kShowAll (and a number that is no report).
TEKU_API std::string_view ReportMessage(Report report, TextEncoding encoding) noexcept;
// The name of an encoding as the bindings spell it: "utf-8", "shift_jis";
// nullptr for a number that is none.
TEKU_API const char* EncodingName(TextEncoding encoding) noexcept;
// The encoding a codeset name means, as the program reads the locale's
// codeset (case, '-' and '_' make no difference): UTF-8 for "UTF-8",
// Shift-JIS for "Shift_JIS", "SJIS", "CP932" and "Windows-31J". False, and
// *encoding unchanged, for any other name.
TEKU_API bool EncodingNamed(std::string_view name, TextEncoding* encoding) noexcept;

struct TEKU_ABI_1_1 Options {
  // The output encoding until an input line with a byte of 0x80 or above
  // decides it (plain ASCII input decides nothing). The program takes this
  // from the locale; the library does not look at the environment.
  TextEncoding encoding = TextEncoding::kUtf8;
  // Whether Evaluate takes a help option ("/?", "-h" and the others) and
  // "--version" as the program takes its first argument: writing the help
  // text or the version. By default a text is always a sentence: "help"
  // writes "スタックには何もありません", "-h" is a malformed number.
  bool help_options = false;
  // The most steps one call may take in the counting words, 0 for no
  // limit: one step for each factor of 階乗, 順列, 組み合わせ (組合せ) and
  // 重複組み合わせ (重複組合せ), and one for the power of 重複順列. Each
  // call (Evaluate, Feed, Write, Finish) has the whole limit. Reaching it
  // is a report: the line "計算の上限に達しました" in the output encoding,
  // the stop flag, the word's operands gone and nothing pushed,
  // Report::kLimit. A result that comes within the limit is the result
  // without one.
  uint64_t step_limit = 0;
  // A flag another thread may set to stop a running call; nullptr for none.
  // Once it is set, the next input line and the next stretch of a counting
  // word (at most 65536 steps) make the same report as the step limit; it
  // does not reach inside a single line's other words, which are bounded by
  // the line's length. teku only reads the flag: the caller clears it.
  const std::atomic<bool>* interrupt = nullptr;
};

// A value of teku exactly, as the 80-bit extended real holds it: the sign,
// the 15-bit biased exponent field and the 64-bit significand with its
// explicit leading bit. Its value is
//   (-1)^negative × significand × 2^(e − 16383 − 63),
// where e is exponent, or 1 when exponent is 0 (zero and the subnormals).
// The exponent field is never 0x7FFF (infinities and NaNs) for a value that
// came from a stack.
struct Value {
  bool negative = false;
  uint16_t exponent = 0;
  uint64_t significand = 0;

  // From the 16-bit sign-and-exponent word (sign in bit 15) and the
  // significand, as they lie in memory.
  static Value FromBits(uint16_t sign_exponent, uint64_t significand) noexcept {
    return Value{(sign_exponent & 0x8000) != 0, static_cast<uint16_t>(sign_exponent & 0x7FFF), significand};
  }
  uint16_t sign_exponent() const noexcept {
    return static_cast<uint16_t>((negative ? 0x8000 : 0) | (exponent & 0x7FFF));
  }
  // The nearest double (ties to even): an infinity beyond double's range,
  // zero below its smallest subnormal, the sign kept.
  TEKU_API double ToDouble() const noexcept;
  explicit operator double() const noexcept { return ToDouble(); }
  // teku's written form of the value, as 表示 and the final display write
  // it: right-aligned in 18 columns (longer only when the number needs it),
  // ASCII, no line end. Empty when memory runs out.
  TEKU_API std::string Text() const noexcept;

  friend bool operator==(const Value& a, const Value& b) noexcept {
    return a.negative == b.negative && a.exponent == b.exponent && a.significand == b.significand;
  }
  friend bool operator!=(const Value& a, const Value& b) noexcept { return !(a == b); }
};

// Evaluates `text` as the program does in command-parameter mode and
// returns what it writes, byte for byte what `teku TEXT` writes: the
// reports and 表示 lines, then the final display (the top value, or
// "スタックには何もありません"), unless a report or 全表示 suppressed it.
// The text is one sentence, whatever bytes it holds (line ends in it are
// characters of the sentence); a help option is a help option only with
// Options::help_options. When `written` is given, it receives the encoding
// the text is written in.
TEKU_API std::string Evaluate(std::string_view text, const Options& options = {},
                              TextEncoding* written = nullptr) noexcept;

// Evaluate's output with what else the evaluation found.
struct Evaluation {
  std::string text;                              // what Evaluate returns
  Report report = Report::kNone;                 // what stopped it, if anything
  TextEncoding encoding = TextEncoding::kUtf8;   // the encoding of text
};
TEKU_API Evaluation EvaluateWithReport(std::string_view text, const Options& options = {}) noexcept;

// The language of the section that --help writes after the help text. The
// program takes it from its locale (LC_ALL, then LC_MESSAGES, then LANG, the
// first one set: Japanese for ja and ja_*); the library looks at no
// environment, so Evaluate with Options::help_options writes it in English.
enum class HelpLanguage { kEnglish, kJapanese };
// What the program writes for a first argument that is a help option
// ("/?", "-h" and the others), --help or --version, with --help's section in
// `language` and the text in `encoding`; "" for any other text, which is a
// sentence to evaluate ("--explain" and "--hints" are options of the
// program's that write nothing here).
TEKU_API std::string HelpText(std::string_view first_argument, HelpLanguage language,
                              TextEncoding encoding = TextEncoding::kUtf8) noexcept;

// The name in Japanese, in UTF-8, of the operation with this id ("加算" for
// 1, "減算" for 2 …): what `teku --explain` shows for a word of it. ""
// for 0 and for an id that names no operation. Operation ids are
// 1 ... OperationCount(); they never change from one version to the next
// (an operation added later takes the next), and every word of an
// operation has its id: たす, たし, 加え, くわえ, 加算, 足 and 和 are all 1.
TEKU_API const char* OperationName(int operation) noexcept;
TEKU_API int OperationCount() noexcept;

// Whether evaluating `text` (as Evaluate, Explain or one Feed do) may take
// long: a text longer than a few KiB, a stack deeper than a few thousand
// values (`depth`, for a conversation's), or a word whose work is not
// bounded by the length of the text (the counting loops of 組み合わせ and
// 重複組み合わせ, up to 2^31 steps). Any other text is evaluated in
// microseconds. A binding that lets go of a lock for long calls asks this
// first; the answer errs on the side of long, never of short.
TEKU_API bool MayRunLong(std::string_view text, size_t depth = 0) noexcept;

// A stretch of a call's output: the bytes [begin, end) of its text, all
// written in one encoding.
struct Stretch {
  size_t begin = 0;
  size_t end = 0;
  TextEncoding encoding = TextEncoding::kUtf8;

  friend bool operator==(const Stretch& a, const Stretch& b) noexcept {
    return a.begin == b.begin && a.end == b.end && a.encoding == b.encoding;
  }
  friend bool operator!=(const Stretch& a, const Stretch& b) noexcept { return !(a == b); }
};

// What a call wrote: its text, byte for byte the text the call without
// stretches returns, and its stretches in order, which cover the text and
// of which no two neighbours share an encoding (none for an empty text;
// and none when memory ran out before even one could be had, the text,
// the out-of-memory report, being then in the encoding of encoding()).
// Evaluate's text is always one stretch (Evaluation::encoding); the lines of
// a conversation may be written in different encodings, since each line
// with a byte of 0x80 or above decides the encoding of what it writes and
// of what follows it.
struct Written {
  std::string text;
  std::vector<Stretch> stretches;
};

// Shift-JIS (code page 932) text in UTF-8, as teku converts it: a sequence
// that is no CP932 character becomes U+FFFD. False, with `utf8` empty, when
// memory runs out. For the Shift-JIS stretches of a Written, to read a
// call's output in UTF-8 throughout.
TEKU_API bool ShiftJisToUtf8(std::string_view shift_jis, std::string& utf8) noexcept;

// The words that complete `before` (UTF-8, the text before a cursor), as
// the program's Tab completes them at a terminal: the part completed is the
// longest tail of the text that begins a word.
struct WordCompletion {
  size_t tail = 0;                 // where the completed tail begins (bytes)
  std::vector<std::string> words;  // the words it begins; none when no tail does
};
// Empty (no words) when memory runs out too.
TEKU_API WordCompletion Complete(std::string_view before) noexcept;

// Has the calling thread's state of the libraries teku uses (the C++
// run-time library's records of exceptions, and MPFR's flags and exponent
// range in a build that still calls MPFR) allocated now. Loaded with dlopen, those libraries get a thread's block
// of it lazily, on the thread's first use, and glibc ends the process when
// malloc fails there: a host (or binding) that calls this on a thread
// before evaluating on it, where a failure is still its own to handle,
// keeps that from happening in the middle of an evaluation. The thread that
// loads the library has it done while loading.
TEKU_API void AllocateThreadState() noexcept;

// One piece of a text as teku read it, in reading order (see Explain).
struct TEKU_ABI_1_2 ExplainedPiece {
  enum class Kind {
    kNumber,   // a number: its value pushed, or the malformed-number report
    kWord,     // an operation word, its operation executed
    kComment,  // a brace comment {…}
    kNote,     // the annotation （…） that 表示 writes after the value
    kEndWord,  // an input line that is an end word (not in Explain's text)
    kSkipped,  // text passed over: one run of hiragana, katakana, kanji,
               // letters, spaces or other signs
  };
  // The piece is the bytes [begin, end) of the text as it was given.
  size_t begin = 0;
  size_t end = 0;
  Kind kind = Kind::kSkipped;
  // kWord: the id of the word's operation (see OperationName), the same
  // for all its words; 0 for other pieces.
  int operation = 0;
  // kWord: the name of the operation, OperationName(operation); "" for
  // other pieces. Static: it lives as long as the library.
  const char* operation_name = "";
  // A number that converted: the value it pushed.
  bool has_value = false;
  Value value;
  // False for the pieces read after a report or 全表示 stopped the
  // evaluation: they are read as they would be, and not evaluated.
  bool evaluated = true;
  // The number of values on the stack after a number or word that was
  // evaluated; 0 for the other pieces.
  size_t depth = 0;
  // The report the piece made (kShowAll for 全表示, which stops the
  // evaluation with none), or kNone.
  Report report = Report::kNone;
};

// What teku read in `text`, taken as the program takes the text after
// --explain (command-parameter mode; a help option is text too): every
// piece in reading order, the pieces covering the text from its first byte
// to its last. The evaluation is that of Evaluate, with the limits of the
// options.
//
// Memory running out is always a piece with Report::kOutOfMemory. When the
// evaluation ran out (a value that did not fit), it is the piece that
// tried, and the rest is read without evaluation, as after any report.
// When the reading itself ran out, or its pieces did not all fit in the
// returned list, the list ends with a piece over the rest of the text,
// kSkipped, not evaluated, with kOutOfMemory (empty, at the end, when
// memory ran out after the last piece). Only when not even room for that
// piece can be had is the list empty for a text that is not.
// (Built against 1.1, a program keeps the 1.1 form of this call.)
TEKU_API TEKU_ABI_1_2 std::vector<ExplainedPiece> Explain(std::string_view text,
                                                          const Options& options = {}) noexcept;

// A hint: something in a text that teku passed over, or read, in a way its
// writer probably did not mean, said in one Japanese line with the word or
// form meant, as `teku --hints TEXT` writes it (without the "teku: " before
// it). Hints never change what a text evaluates to or writes.
struct Hint {
  // The kinds, by the numbers of teku_c.h; a later version may add more.
  enum class Kind {
    kUnknownWord = 0,   // a word teku does not have but people write: プラス (たす), sin
    kSign = 1,          // an operator sign between values (3+4, 3×4), √ or π; 5-3 read as 5 and -3
    kKanjiNumeral = 2,  // a kanji numeral, which is not read as a number: 三
    kUnit = 3,          // a unit after a number: 万 in 3万
    kDegree = 4,        // 度 beside a trigonometric word: angles are in radians
    kInsideWord = 5,    // a one-kanji word read inside a longer word: 積 in 面積
    kReport = 6,        // a report explained: what the word needed, what the stack held
    kLeftValues = 7,    // values left below the one displayed at the end
  };
  Kind kind = Kind::kUnknownWord;
  // The bytes [begin, end) of the text the hint is about; for kLeftValues,
  // which is about the end of the text, begin and end are its size.
  size_t begin = 0;
  size_t end = 0;
  // The hint, one line without its line end, in UTF-8 whatever the text's
  // encoding or the options' (the program writes it in the output's).
  std::string message;
};

// The name of a hint's kind as the bindings spell it ("unknown-word",
// "sign", "kanji-numeral", "unit", "degree", "inside-word", "report",
// "left-values"); nullptr for a number that is no kind.
TEKU_API const char* HintKindName(Hint::Kind kind) noexcept;

// The hints of `text`, in the order of the text, the one about values left
// on the stack last: the text is evaluated as Explain evaluates it
// (command-parameter mode, a help option is text too), with the limits of
// the options, and each piece it read looked up in teku's table of hints.
// When memory runs out, the hints are those found before, and *complete
// (when given) is false; otherwise it is true.
TEKU_API std::vector<Hint> Hints(std::string_view text, const Options& options = {},
                                 bool* complete = nullptr) noexcept;

// A calculation over several input lines, as the program's conversation
// mode runs it: the stack lives from line to line, and a report or 全表示
// stops evaluation until Reset.
class TEKU_API Conversation {
 public:
  // When not even the conversation's own record can be had, the
  // conversation is stopped from the start: every call reports
  // kOutOfMemory and evaluates nothing (Reset does not change that).
  explicit Conversation(const Options& options = {}) noexcept;
  ~Conversation();
  // Moving takes the whole conversation: the stack, the options, the line
  // Write holds. The conversation moved from has ended, with no report
  // (Ended() is true, report() kNone, the stack empty): its calls return ""
  // and evaluate nothing until Reset, which makes it a fresh conversation
  // with the default options but the encoding of its own (the step limit
  // and the interrupt flag went with the move). Without memory for that,
  // it is stopped as a conversation made without memory.
  Conversation(Conversation&& other) noexcept;
  Conversation& operator=(Conversation&& other) noexcept;
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  // Evaluates input lines and returns what they wrote. The end of `input`
  // ends a line, so that Feed("3と4をたす") evaluates that line; a text
  // with several line ends (LF, CR or CR LF) is several lines, and the byte
  // 0x1A ends the input. Empty lines are skipped. A line that is exactly an
  // end word ("終わり", "おわり", "終了"), or the byte 0x1A, ends the
  // conversation: the lines after it are not read, Feed returns what those
  // lines wrote followed by what Finish would return, and later calls
  // return "" and do nothing until Reset. An unfinished line held by Write
  // is the beginning of Feed's first line.
  std::string Feed(std::string_view input) noexcept;

  // Evaluates the bytes of a stream, in pieces cut anywhere: the lines it
  // completes are evaluated as Feed evaluates them, and what follows the
  // last line end (an unfinished line, perhaps a character cut in two) is
  // held until a later Write or Feed completes it or Finish ends it. Writing
  // a text in any pieces, then Finish, writes what Feed of the whole text
  // then Finish writes (with a step limit, each call has its own).
  std::string Write(std::string_view bytes) noexcept;

  // Feed, Write and Finish with the encoding of each stretch of what they
  // wrote (see Written). Each is one call: the step limit bounds it as a
  // whole, and its stretches tell where the lines it evaluated changed the
  // encoding.
  Written FeedStretches(std::string_view input) noexcept;
  Written WriteStretches(std::string_view bytes) noexcept;
  Written FinishStretches() noexcept;

  // Whether Feed or Write of `input` may take long (see teku::MayRunLong),
  // with the line Write holds before it and the stack as it is; Finish
  // is MayRunLong("").
  bool MayRunLong(std::string_view input) const noexcept;

  // The values on the stack, bottom first. (Built against 1.0, a program
  // keeps the 1.0 form of this call.)
  TEKU_ABI_1_1 std::vector<Value> Stack() const noexcept;
  // The number of values on the stack.
  size_t Depth() const noexcept;
  // True once a report (empty stack, malformed number, out of range, out
  // of memory, the step limit) or 全表示 has stopped evaluation: later lines
  // are read but not evaluated, and the final display is suppressed.
  bool Stopped() const noexcept;
  // What stopped evaluation (kNone while nothing has); kept after Finish,
  // until Reset.
  Report report() const noexcept;
  // True once an end word (or Finish) has ended the conversation, or when
  // it was moved from.
  bool Ended() const noexcept;
  // The encoding the next output is written in.
  TextEncoding encoding() const noexcept;

  // Ends the conversation as the end of a run does: the line Write holds,
  // if any, is evaluated, then the final display (unless stopped), then the
  // stack is cleared. Returns "" when the conversation had already ended.
  std::string Finish() noexcept;
  // Starts again: an empty stack, the stop flag and the report cleared, not
  // ended, no unfinished line, and the output encoding back to that of the
  // options.
  void Reset() noexcept;

  // The conversation's records, teku's own.
  struct State;

 private:
  std::unique_ptr<State> state_;
  // The options' encoding, for the report of a conversation whose state
  // could not be had.
  TextEncoding encoding_;
  // Set when memory for the state itself could not be had.
  bool lost_ = false;
  State* Get() noexcept;
};

}  // namespace teku

#endif  // TEKU_TEKU_H_
