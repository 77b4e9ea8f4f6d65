// Exponentials, logarithms, square roots, roots and powers.
//
// Powers, roots and logarithms to a base go through ln and exp only, one
// rounding to Extended per step; the order of the steps fixes the last bits
// and so whether a whole result is written as a whole number. Where a step has
// no finite value (exp beyond the range, an index of 0, a base of 1) the true
// value of the function is pushed instead, or the out-of-range report made.
#include "operations/exp_log.h"

#include "operations/arithmetic.h"
#include "operations/elementary.h"
#include "operations/steps.h"
#include "values/stack_words.h"

namespace teku {

void Exponential(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  Steps s;
  Extended v = s.Exp(y);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kExp, y); });
}

// -0 is not below 0: it passes and its square root is -0.
void SquareRoot(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y < 0) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Push(run, s.Sqrt(y));  // finite for every y >= 0
}

// x^(1/y) as exp(ln(x) × r) with r = 1 ÷ y rounded first: the root of index 3
// raises to the rounded third. The base is tested before r is formed.
void Root(RunState& run) {
  Extended x, y;
  if (!PopTwo(run, x, y)) return;
  if (x <= 0) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended r = s.Div(1, y);
  Extended l = s.Ln(x);
  Extended t = s.Mul(l, r);
  Extended v = s.Exp(t);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kRoot, x, y); });
}

// x^y as exp(ln(x) × y); the base must be positive even where the power
// exists (a negative base with a whole exponent, or 0).
void Power(RunState& run) {
  Extended x, y;
  if (!PopTwo(run, x, y)) return;
  if (x <= 0) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended l = s.Ln(x);
  Extended t = s.Mul(l, y);
  Extended v = s.Exp(t);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kPow, x, y); });
}

void NaturalLog(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y <= 0) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended v = s.Ln(y);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kLn, y); });
}

// ln(y) ÷ ln(10), with ln(10) computed each time rather than stored.
void CommonLog(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y <= 0) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended a = s.Ln(y);
  Extended b = s.Ln(10);
  Extended v = s.Div(a, b);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kLog10, y); });
}

// ln(x) ÷ ln(y). The base is tested before the number, and one report is made
// when both fail. A base of 1 passes and leaves the quotient without a value.
void Logarithm(RunState& run) {
  Extended x, y;
  if (!PopTwo(run, x, y)) return;
  if (y <= 0 || x <= 0) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended a = s.Ln(x);
  Extended b = s.Ln(y);
  Extended v = s.Div(a, b);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kLogBase, x, y); });
}

}  // namespace teku
