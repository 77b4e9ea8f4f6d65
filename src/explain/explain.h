// What teku read in a text: the text evaluated as usual, and a record of
// every piece of it in reading order (numbers, words, comments, the note of
// 表示, the text passed over) with the stack after each number and word.
//
// The record comes from a reading of its own that takes the pieces one at a
// time by the general readers (SkipComment, ReadNumber, FindWord and
// ExecuteWord, SkipChar): the sentence loop and its fast paths are left as
// they are and cost nothing more. Each fast path gives what the general
// readers give, so the evaluation and what it writes are those of a plain
// run; the differential (fuzz/differential.py --explain) holds the two to
// the same output.
#ifndef TEKU_EXPLAIN_EXPLAIN_H_
#define TEKU_EXPLAIN_EXPLAIN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lines.h"
#include "input/decode.h"
#include "operations/operation.h"
#include "values/extended.h"
#include "values/run_state.h"

namespace teku {

enum class PieceKind : uint8_t {
  kNumber,   // a number: its value pushed (or the malformed-number report)
  kWord,     // an operation word: its operation executed
  kComment,  // a brace comment {…}
  kNote,     // the annotation （…） that 表示 writes after the value
  kEndWord,  // an input line that is an end word
  kSkipped,  // text passed over: one run of characters of one class
};

// The stack after a piece: its depth, and its values bottom first, shortened
// in the middle when it is long (the first kShownBottom and the last
// kShownTop values).
struct StackSnapshot {
  static constexpr size_t kShownBottom = 2;
  static constexpr size_t kShownTop = 4;
  size_t depth = 0;
  std::array<Extended, kShownBottom + kShownTop> values{};
  uint8_t count = 0;  // values held: depth when depth <= 6, else 6
  bool shortened() const { return depth > count; }
};

// The stack as a snapshot shows it.
StackSnapshot SnapshotOf(const ValueStack& stack);

struct Piece {
  // The bytes of the text as it was given (before any conversion).
  size_t begin = 0;
  size_t end = 0;
  PieceKind kind = PieceKind::kSkipped;
  Operation op = Operation::kNone;  // kWord
  // kWord: the word's 1-based position in the word table (the one spelling
  // of the operation it is), which the 1.1 interface gave; 0 for none.
  uint8_t spelling = 0;
  // False for what was read after the evaluation stopped: the rest of the
  // line (and of later lines) is read but not evaluated.
  bool evaluated = true;
  bool has_value = false;  // kNumber that converted and was pushed
  Extended value = 0;
  // What the piece stopped the evaluation with: its report, or kShowAll.
  StopCause report = StopCause::kNone;
  bool has_stack = false;  // kNumber and kWord that were evaluated
  StackSnapshot stack;
};

// Evaluates one decoded line (or argument) as EvaluateDecoded does, unless
// the stop flag is set, and appends its pieces to `pieces`, their byte
// ranges in `raw`, the text as given (`line` is its decoding; `raw` must be
// followed by the padding of kLinePadding). Once the flag is set, the rest
// is read and recorded with evaluated = false. Out of memory is reported,
// never thrown.
void ExplainDecoded(RunState& run, std::string_view raw, const Decoded& line, std::string& storage,
                    std::vector<Piece>& pieces);

// Evaluates each line by ExplainDecoded, recording its pieces: the lines
// are decoded without the direct reading of UTF-8, which the explanation
// does not use (it converts UTF-8 itself).
class PieceRecorder final : public LineObserver {
 public:
  explicit PieceRecorder(std::vector<Piece>& pieces) : pieces_(pieces) {}
  bool ReadsUtf8Directly() const override { return false; }
  bool Evaluate(RunState& run, std::string_view raw, const Decoded& line, std::string& storage) override {
    ExplainDecoded(run, raw, line, storage, pieces_);
    return true;
  }
  std::vector<Piece>& pieces() { return pieces_; }

 private:
  std::vector<Piece>& pieces_;
};

// Command-parameter mode explained: the argument evaluated as
// EvaluateArgument does, by ExplainDecoded. The pieces' ranges are those of
// `arg`.
void ExplainArgument(RunState& run, std::string_view arg, std::string& storage, std::vector<Piece>& pieces);

// The kind of a passed-over character, by its Shift-JIS code (a byte, or
// lead << 8 | trail): runs of one class make one piece.
enum class CharClass : uint8_t { kSpace, kHiragana, kKatakana, kKanji, kLetter, kOther };
CharClass ClassOf(std::string_view sjis_char);

}  // namespace teku

#endif  // TEKU_EXPLAIN_EXPLAIN_H_
