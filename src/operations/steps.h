// Step-by-step evaluation of a word's formula, each step rounded to Extended,
// remembering whether some step had no finite value.
#ifndef TEKU_OPERATIONS_STEPS_H_
#define TEKU_OPERATIONS_STEPS_H_


#include "operations/elementary.h"
#include "values/extended.h"
#include "values/run_state.h"
#include "values/stack_words.h"

namespace teku {

// A step that overflows, divides by zero, takes ln of a value <= 0 or sqrt of
// a value < 0 marks the chain as failed; the value it returns is then not used.
struct Steps {
  bool ok = true;

  Extended Check(Extended v) {
    if (!isfinite(v)) ok = false;
    return v;
  }
  Extended Add(Extended a, Extended b) { return Check(a + b); }
  Extended Sub(Extended a, Extended b) { return Check(a - b); }
  Extended Mul(Extended a, Extended b) { return Check(a * b); }
  Extended Div(Extended a, Extended b) {
    if (b == 0) ok = false;
    return Check(a / b);
  }
  Extended Sqrt(Extended a) {
    if (a < 0) ok = false;
    return Check(teku::Sqrt(a));
  }
  Extended Ln(Extended a) {
    if (!(a > 0)) ok = false;
    return Check(teku::Ln(a));
  }
  Extended Exp(Extended a) { return Check(teku::Exp(a)); }
  Extended Sin(Extended a) { return Check(teku::Sin(a)); }
  Extended Cos(Extended a) { return Check(teku::Cos(a)); }
  Extended Atan(Extended a) { return Check(teku::Atan(a)); }
};

// Pushes the formula's value v when every step had one. Otherwise pushes the
// true value of the function the word names, exact(), when that is finite,
// and makes the out-of-range report when it is not: no infinity or NaN ever
// reaches the stack.
template <typename ExactFn>
void PushResult(RunState& run, const Steps& steps, Extended v, ExactFn exact) {
  if (steps.ok && isfinite(v)) {
    Push(run, v);
    return;
  }
  Extended e = exact();
  if (isfinite(e))
    Push(run, e);
  else
    ReportOutOfRange(run);
}

}  // namespace teku

#endif  // TEKU_OPERATIONS_STEPS_H_
