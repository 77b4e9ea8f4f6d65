// The words that belong to no mathematical family: arithmetic, parts of a
// number, constants, and the words on the stack as a whole.
#ifndef TEKU_OPERATIONS_ARITHMETIC_H_
#define TEKU_OPERATIONS_ARITHMETIC_H_

#include "values/extended.h"
#include "values/run_state.h"

namespace teku {

// The constants pushed by 円周率 and 自然対数の底, as exact bit patterns.
Extended Pi();
Extended E();

void Add(RunState& run);
void Subtract(RunState& run);
void Multiply(RunState& run);
void Divide(RunState& run);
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

// Pops y, then x. False (and the stop flag set) when either is missing.
bool PopTwo(RunState& run, Extended& x, Extended& y);

}  // namespace teku

#endif  // TEKU_OPERATIONS_ARITHMETIC_H_
