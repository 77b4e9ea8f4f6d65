#include "operations/arithmetic.h"

#include <cstdint>

#include "text/chars.h"
#include "operations/elementary.h"
#include "operations/steps.h"
#include "values/stack_words.h"

namespace teku {
namespace {

// Pushes a result of plain arithmetic; one beyond the Extended range has no
// value on the stack and makes the out-of-range report instead.
void PushFinite(RunState& run, Extended v) {
  if (isfinite(v))
    Push(run, v);
  else
    ReportOutOfRange(run);
}

}  // namespace

Extended Pi() { return FromBits(0x4000, 0xC90FDAA22168C235); }
Extended E() { return FromBits(0x4000, 0xADF85458A2BB4A99); }

bool PopTwo(RunState& run, Extended& x, Extended& y) { return Pop(run, y) && Pop(run, x); }

void AbsoluteValue(RunState& run) {
  Extended y;
  if (Pop(run, y)) Push(run, fabs(y));
}

void FractionalPart(RunState& run) {
  Extended y;
  if (Pop(run, y)) Push(run, y - trunc(y));
}

void IntegerPart(RunState& run) {
  Extended y;
  if (Pop(run, y)) Push(run, trunc(y));
}

void PushE(RunState& run) { Push(run, E()); }
void PushPi(RunState& run) { Push(run, Pi()); }

void Square(RunState& run) {
  Extended y;
  if (Pop(run, y)) PushFinite(run, y * y);
}

void Reciprocal(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y == 0) {
    ReportOutOfRange(run);
    return;
  }
  PushFinite(run, 1 / y);
}

void ChangeSign(RunState& run) {
  Extended y;
  if (Pop(run, y)) Push(run, 0 - y);
}

void Duplicate(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  Push(run, y);
  Push(run, y);
}

void Drop(RunState& run) {
  Extended y;
  Pop(run, y);
}

// 合計 and 平均 add the values top first, step by step. When a step
// overflows although the true result is finite, the formula has broken
// down: the true value, rounded once, is pushed instead (computed exactly,
// which only this rare case pays for). The stack is read before it is
// cleared, so that the exact sum can still see every value.
namespace {

void SumOrAverage(RunState& run, bool average) {
  const ValueStack& stack = run.stack;
  const size_t n = stack.size();
  Extended s = 0;
  for (size_t i = 0; i < n; ++i) s = s + stack.At(i);
  // The count is 64 bits wide: a 16-bit count would wrap after 32767 values.
  const uint64_t count = average ? n : 1;
  Extended v = average ? s / static_cast<Extended>(count) : s;
  if (!isfinite(v)) v = ExactMean(stack, count);
  run.stack.Clear();
  PushFinite(run, v);
}

}  // namespace

void Sum(RunState& run) { SumOrAverage(run, false); }

void Average(RunState& run) {
  if (IsEmpty(run)) {
    Extended unused;
    Pop(run, unused);  // "スタックが空です"
    return;
  }
  SumOrAverage(run, true);
}

void Clear(RunState& run) { ClearStack(run); }

void ShowAllValues(RunState& run) { ShowAll(run); }

void Show(RunState& run, LineBuffer& line) {
  ShowTop(run);
  if (line.starts_with("(") || line.starts_with("（"_text.sjis)) {
    run.out.Ascii("  ");
    LineBuffer annotation = line;
    for (;;) {
      std::string_view c = TakeChar(line);
      if (c.empty() || c == ")" || c == "）"_text.sjis) break;
    }
    run.out.Sjis(annotation.substr(0, annotation.size() - line.size()));
  }
  run.out.EndLine();
}

}  // namespace teku
