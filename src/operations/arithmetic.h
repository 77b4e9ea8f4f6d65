// The words that belong to no mathematical family: arithmetic, parts of a
// number, constants, and the words on the stack as a whole.
#ifndef TEKU_OPERATIONS_ARITHMETIC_H_
#define TEKU_OPERATIONS_ARITHMETIC_H_

#include <functional>

#include "values/extended.h"
#include "values/run_state.h"
#include "values/stack_words.h"

namespace teku {

// The constants pushed by 円周率 and 自然対数の底, as exact bit patterns.
Extended Pi();
Extended E();

// Pops y, then x. False (and the stop flag set) when either is missing.
bool PopTwo(RunState& run, Extended& x, Extended& y);

// Pops y, then x, and pushes f(x, y); a result beyond the Extended range
// (division by zero among them) has no value on the stack and makes the
// out-of-range report instead. These four words are most of what a long
// file of arithmetic does, so they are inline, and work in place while both
// operands lie in the top block of the stack.
template <typename F>
inline void BinaryArithmetic(RunState& run, F f) {
  ValueStack& s = run.stack;
  if (s.HasTwoInBlock()) {
    s.ReplaceTopTwo(f(s.Second(), s.Top()));
    if (!s.TopIsFinite()) {
      s.DropTop();
      ReportOutOfRange(run);
    }
    return;
  }
  Extended x, y;
  if (!PopTwo(run, x, y)) return;
  Extended r = f(x, y);
  if (isfinite(r))
    Push(run, r);
  else
    ReportOutOfRange(run);
}

inline void Add(RunState& run) { BinaryArithmetic(run, std::plus<Extended>()); }
inline void Subtract(RunState& run) { BinaryArithmetic(run, std::minus<Extended>()); }
inline void Multiply(RunState& run) { BinaryArithmetic(run, std::multiplies<Extended>()); }
inline void Divide(RunState& run) { BinaryArithmetic(run, std::divides<Extended>()); }
void AbsoluteValue(RunState& run);
void FractionalPart(RunState& run);
void IntegerPart(RunState& run);
void PushE(RunState& run);
void PushPi(RunState& run);
void Square(RunState& run);
void Reciprocal(RunState& run);
void ChangeSign(RunState& run);
void Duplicate(RunState& run);
void Drop(RunState& run);
void Sum(RunState& run);
void Average(RunState& run);
void Clear(RunState& run);
void ShowAllValues(RunState& run);
// 表示: the top value, then an annotation in brackets taken from the line.
void Show(RunState& run, LineBuffer& line);

}  // namespace teku

#endif  // TEKU_OPERATIONS_ARITHMETIC_H_
