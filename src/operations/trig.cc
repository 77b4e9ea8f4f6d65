#include "operations/trig.h"


#include "operations/arithmetic.h"
#include "operations/elementary.h"
#include "operations/steps.h"
#include "values/extended.h"
#include "values/stack_words.h"

namespace teku {
namespace {

// True when v is a whole number in Extended arithmetic: its fractional part,
// taken as 小数部 takes it, is 0.
bool IsWhole(Extended v) { return v - trunc(v) == 0; }

// arctan(y ÷ sqrt(1 − y × y)), shared by 逆正弦 and 逆余弦. At y = ±1 the
// quotient divides by zero and the steps are marked failed.
Extended ArcsineSteps(Steps& s, Extended y) {
  Extended q = s.Mul(y, y);
  q = s.Sub(1, q);
  q = s.Sqrt(q);
  q = s.Div(y, q);
  return s.Atan(q);
}

// ((Sign(y) − 1) × π) ÷ 2: 0 for y ≥ 1 and exactly −π for y ≤ −1, which puts
// the negative arguments of 逆正割 and 逆余割 on the branch below −π/2.
Extended NegativeBranchOffset(Steps& s, Extended y) {
  Extended c = s.Sub(Sign(y), 1);
  c = s.Mul(c, Pi());
  return s.Div(c, 2);
}

// The guard of 逆正割 and 逆余割: y ≤ −1 or y ≥ 1. Arguments in between
// make the out-of-range report.
bool OutsideUnitInterval(RunState& run, Extended y) {
  if (y <= -1) return true;
  if (y < 1) {
    ReportOutOfRange(run);
    return false;
  }
  return true;
}

// The guard of 逆正弦 and 逆余弦: −1 ≤ y ≤ 1.
bool InsideUnitInterval(RunState& run, Extended y) {
  if (y < -1 || y > 1) {
    ReportOutOfRange(run);
    return false;
  }
  return true;
}

}  // namespace

Extended HalfPi() { return FromBits(0x3FFF, 0xC90FDAA22168C235); }

Extended Sign(Extended v) {
  if (v > 0) return 1;
  if (v < 0) return -1;
  return 0;
}

// (y ÷ π) − 0.5 is whole exactly for the Extended arguments whose quotient by
// π rounds to an odd multiple of 1/2; from |y ÷ π| ≥ 2^63 on every quotient is
// whole, so very large arguments are all rejected.
bool TangentGuard(RunState& run, Extended y) {
  Extended t = y / Pi();
  t = t - 0.5;
  if (IsWhole(t)) {
    ReportOutOfRange(run);
    return false;
  }
  return true;
}

bool CotangentGuard(RunState& run, Extended y) {
  Extended t = y / Pi();
  if (IsWhole(t)) {
    ReportOutOfRange(run);
    return false;
  }
  return true;
}

// Sine and cosine of a finite argument are always finite.
void Sine(RunState& run) {
  Extended y;
  if (Pop(run, y)) Push(run, teku::Sin(y));
}

void Cosine(RunState& run) {
  Extended y;
  if (Pop(run, y)) Push(run, teku::Cos(y));
}

void Tangent(RunState& run) {
  Extended y;
  if (!Pop(run, y) || !TangentGuard(run, y)) return;
  Steps s;
  Extended sn = s.Sin(y);
  Extended cs = s.Cos(y);
  Extended v = s.Div(sn, cs);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kTan, y); });
}

void Secant(RunState& run) {
  Extended y;
  if (!Pop(run, y) || !TangentGuard(run, y)) return;
  Steps s;
  Extended cs = s.Cos(y);
  Extended v = s.Div(1, cs);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kSec, y); });
}

// Near zero, 1 ÷ sin(y) can leave the range while y ÷ π is not yet 0; the
// true cosecant is then beyond the range too and the word reports it.
void Cosecant(RunState& run) {
  Extended y;
  if (!Pop(run, y) || !CotangentGuard(run, y)) return;
  Steps s;
  Extended sn = s.Sin(y);
  Extended v = s.Div(1, sn);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kCsc, y); });
}

void Cotangent(RunState& run) {
  Extended y;
  if (!Pop(run, y) || !CotangentGuard(run, y)) return;
  Steps s;
  Extended cs = s.Cos(y);
  Extended sn = s.Sin(y);
  Extended v = s.Div(cs, sn);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kCot, y); });
}

// At y = ±1 the formula divides by sqrt(0); the true arcsine ±π/2 (the π/2
// constant) is pushed there.
void Arcsine(RunState& run) {
  Extended y;
  if (!Pop(run, y) || !InsideUnitInterval(run, y)) return;
  Steps s;
  Extended v = ArcsineSteps(s, y);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kAsin, y); });
}

// π/2 − a as 0 − a, then plus the π/2 constant: one rounding. At y = ±1 the
// true arccosine (0 and π) is pushed.
void Arccosine(RunState& run) {
  Extended y;
  if (!Pop(run, y) || !InsideUnitInterval(run, y)) return;
  Steps s;
  Extended a = ArcsineSteps(s, y);
  a = s.Sub(0, a);
  Extended v = s.Add(a, HalfPi());
  PushResult(run, s, v, [&] { return ExactValue(Exact::kAcos, y); });
}

void Arctangent(RunState& run) {
  Extended y;
  if (Pop(run, y)) Push(run, teku::Atan(y));
}

// Beyond |y| ≈ 1.09 × 10^2466, y × y leaves the range; the true arcsecant on
// teku's branches (near ±π/2) is pushed there.
void Arcsecant(RunState& run) {
  Extended y;
  if (!Pop(run, y) || !OutsideUnitInterval(run, y)) return;
  Steps s;
  Extended a = s.Mul(y, y);
  a = s.Sub(a, 1);
  a = s.Sqrt(a);
  a = s.Atan(a);
  Extended c = NegativeBranchOffset(s, y);
  Extended v = s.Add(a, c);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kArcsec, y); });
}

// At y = ±1 the formula divides by sqrt(0), and for very large |y| the square
// leaves the range; the true arccosecant on teku's branches is pushed there.
void Arccosecant(RunState& run) {
  Extended y;
  if (!Pop(run, y) || !OutsideUnitInterval(run, y)) return;
  Steps s;
  Extended a = s.Mul(y, y);
  a = s.Sub(a, 1);
  a = s.Sqrt(a);
  a = s.Div(1, a);
  a = s.Atan(a);
  Extended c = NegativeBranchOffset(s, y);
  Extended v = s.Add(a, c);
  PushResult(run, s, v, [&] { return ExactValue(Exact::kArccsc, y); });
}

// π/2 − arctan(y), as 0 − a, then plus the π/2 constant; always finite.
void Arccotangent(RunState& run) {
  Extended y;
  if (!Pop(run, y)) return;
  Extended a = teku::Atan(y);
  a = 0 - a;
  Push(run, a + HalfPi());
}

}  // namespace teku
