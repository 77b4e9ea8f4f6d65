// Hints: what teku passed over, or read, in a way the writer probably did
// not mean, each said in one Japanese line with the word or form meant.
// They are found in the pieces of the explanation (explain/explain.h) by
// the HintTable (reading/hint_table.h), and never change what a text
// evaluates to or what it writes.
//
// The kinds, in the order of the text:
// - a word teku does not have but people write for one (プラス: たす; a
//   Latin one only in a text with a number or an operation word);
// - a sign between two values (3+4, 3×4) or √ and π anywhere; a minus sign
//   directly after a number (5-3 is the two values 5 and −3);
// - kanji numerals (三: 3, in a text with an operation word that takes
//   values) and a unit after a number (3万: 30000);
// - 度 after a number in a text with a trigonometric word (radians);
// - a one-kanji word read inside a longer word (積 in 面積);
// - a report explained: how many values the word takes, and what the stack
//   held before it;
// and, at the end of a run, the values left below the one displayed.
#ifndef TEKU_EXPLAIN_HINTS_H_
#define TEKU_EXPLAIN_HINTS_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lines.h"
#include "explain/explain.h"
#include "text/encoding.h"
#include "text/output.h"
#include "values/run_state.h"

namespace teku {

enum class HintKind : uint8_t {
  kUnknownWord,   // プラス, sin …
  kSign,          // + × ÷ √ π …, and 5-3
  kKanjiNumeral,  // 三, 二十
  kUnit,          // 万 in 3万
  kDegree,        // 度 beside a trigonometric word
  kInsideWord,    // 積 in 面積
  kReport,        // a report explained
  kLeftValues,    // values left below the top at the end
};

struct FoundHint {
  HintKind kind = HintKind::kUnknownWord;
  // The bytes of the text the hint is about (for kLeftValues, none).
  size_t begin = 0;
  size_t end = 0;
  std::string text;  // one line without its line end, in the encoding asked for
};

// The hints of one text from its pieces, as ExplainDecoded recorded them:
// `raw` is the text the pieces' ranges point into, in `encoding` (the
// output encoding after the text was read), and `before` the stack as the
// text found it.
std::vector<FoundHint> ListHints(std::string_view raw, const std::vector<Piece>& pieces, const StackSnapshot& before,
                            Encoding encoding);

// The hint about values left below the top when a run ends with the stop
// flag clear and more than one value on the stack; false when there is none.
bool LeftValuesHint(const RunState& run, Encoding encoding, FoundHint& hint);

// The hints of a text evaluated on its own as an argument would be (the
// end-of-run hint included), in the encoding its output would take: for
// callers of the library. `locale` is the output encoding until the text
// decides it; `steps` and `interrupt` bound the evaluation as RunState's
// do. Memory running out (or, with iconv, a C library without CP932) gives
// the hints found so far, and cut_short.
struct TextHints {
  std::vector<FoundHint> hints;
  Encoding encoding = Encoding::kUtf8;
  bool cut_short = false;
};
TextHints HintsOf(std::string_view text, Encoding locale = Encoding::kUtf8, uint64_t steps = kNoStepLimit,
                  const std::atomic<bool>* interrupt = nullptr);

// The observer that evaluates each line (or the argument) by ExplainDecoded
// and writes its hints to `hints`, a line each, after flushing what the run
// wrote so far, so that a hint follows the output of its line.
class HintLines final : public LineObserver {
 public:
  explicit HintLines(Output& hints) : hints_(hints) {}
  bool ReadsUtf8Directly() const override { return false; }
  bool Evaluate(RunState& run, std::string_view raw, const Decoded& line, std::string& storage) override;

 private:
  Output& hints_;
  std::vector<Piece> pieces_;
};

// Writes the hint lines, "teku: " before each, on `hints`, and flushes it.
void WriteHints(Output& hints, Encoding encoding, const std::vector<FoundHint>& list);

}  // namespace teku

#endif  // TEKU_EXPLAIN_HINTS_H_
