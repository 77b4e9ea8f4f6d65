// The hyperbolic words and their inverses.
//
// Every word is a fixed chain of exp, ln, sqrt and the four operations, each
// step rounded to Extended; the order of the steps fixes the last bits. Where
// a step has no finite value (exp beyond the range, a difference that cancels
// to 0, a square beyond the range) the true value of the function is pushed
// instead, or the out-of-range report made when that too is beyond the range.
#include "operations/hyperbolic.h"

#include "operations/elementary.h"
#include "operations/steps.h"
#include "operations/trig.h"
#include "values/stack_words.h"

namespace teku {
namespace {

// The exponential is always taken of a value that is not positive, so that
// it lies in [0, 1] and no step exceeds 2. -0 takes the first branch.
Extended Tanh(Steps& s, Extended v) {
  if (v >= 0) {
    Extended t = s.Mul(-2, v);
    Extended e = s.Exp(t);
    Extended sum = s.Add(e, 1);
    Extended q = s.Div(2, sum);
    return s.Sub(q, 1);
  }
  Extended t = s.Mul(2, v);
  Extended e = s.Exp(t);
  Extended sum = s.Add(e, 1);
  Extended q = s.Div(2, sum);
  return s.Sub(1, q);
}

}  // namespace

// Only when 2 × v is beyond the range does a step fail; the hyperbolic
// tangent there is ±1.
Extended HyperbolicTangent(Extended v) {
  Steps s;
  Extended t = Tanh(s, v);
  return s.ok ? t : ExactValue(Exact::kTanh, v);
}

// exp(y) and exp(-y) are computed separately and combined once.
void HyperbolicSine(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  Steps s;
  Extended a = s.Exp(y);
  Extended b = s.Exp(-y);
  Extended d = s.Sub(a, b);
  Extended v = s.Div(d, 2);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kSinh, y); });
}

void HyperbolicCosine(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  Steps s;
  Extended a = s.Exp(y);
  Extended b = s.Exp(-y);
  Extended c = s.Add(a, b);
  Extended v = s.Div(c, 2);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kCosh, y); });
}

void HyperbolicTangentWord(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  Steps s;
  Extended v = Tanh(s, y);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kTanh, y); });
}

// For 0 < |y| below about 4.1e-20 the computed tangent is 0 and the quotient
// has no value.
void HyperbolicCotangent(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y == 0) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended t = Tanh(s, y);
  Extended v = s.Div(1, t);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kCoth, y); });
}

// 2 divided by the combination, not the reciprocal of the cosine.
void HyperbolicSecant(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  Steps s;
  Extended a = s.Exp(y);
  Extended b = s.Exp(-y);
  Extended c = s.Add(a, b);
  Extended v = s.Div(2, c);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kSech, y); });
}

// For 0 < |y| <= 2^-65 exp(y) and exp(-y) round alike and the difference is 0.
void HyperbolicCosecant(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y == 0) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended a = s.Exp(y);
  Extended b = s.Exp(-y);
  Extended d = s.Sub(a, b);
  Extended v = s.Div(2, d);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kCsch, y); });
}

// For y <= -2^32 the sum cancels to 0 and ln has no value there.
void InverseHyperbolicSine(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  Steps s;
  Extended q = s.Mul(y, y);
  Extended p = s.Add(q, 1);
  Extended r = s.Sqrt(p);
  Extended w = s.Add(r, y);
  Extended v = s.Ln(w);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kAsinh, y); });
}

// Accepts 1 (result 0).
void InverseHyperbolicCosine(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y < 1) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended q = s.Mul(y, y);
  Extended m = s.Sub(q, 1);
  Extended r = s.Sqrt(m);
  Extended w = s.Add(r, y);
  Extended v = s.Ln(w);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kAcosh, y); });
}

// The final ÷ 2 divides the logarithm.
void InverseHyperbolicTangent(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y <= -1 || y >= 1) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended n = s.Add(y, 1);
  Extended d = s.Sub(1, y);
  Extended q = s.Div(n, d);
  Extended l = s.Ln(q);
  Extended v = s.Div(l, 2);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kAtanh, y); });
}

// Accepts 0 < y <= 1; 1 gives 0.
void InverseHyperbolicSecant(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y <= 0 || y > 1) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended q = s.Mul(y, y);
  Extended m = s.Sub(1, q);
  Extended r = s.Sqrt(m);
  Extended n = s.Add(r, 1);
  Extended w = s.Div(n, y);
  Extended v = s.Ln(w);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kAsech, y); });
}

// One formula for both signs: for y < 0 the numerator 1 - sqrt(y × y + 1) is
// negative and so is y. For -2^-32 <= y < 0 the numerator cancels to 0.
void InverseHyperbolicCosecant(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y == 0) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended g = Sign(y);
  Extended q = s.Mul(y, y);
  Extended p = s.Add(q, 1);
  Extended r = s.Sqrt(p);
  Extended t = s.Mul(g, r);
  Extended n = s.Add(t, 1);
  Extended w = s.Div(n, y);
  Extended v = s.Ln(w);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kAcsch, y); });
}

// Accepts y < -1 and y > 1, where (y + 1) ÷ (y - 1) is positive.
void InverseHyperbolicCotangent(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  if (y >= -1 && y <= 1) {
    ReportOutOfRange(run);
    return;
  }
  Steps s;
  Extended n = s.Add(y, 1);
  Extended d = s.Sub(y, 1);
  Extended q = s.Div(n, d);
  Extended l = s.Ln(q);
  Extended v = s.Div(l, 2);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kAcoth, y); });
}

}  // namespace teku
