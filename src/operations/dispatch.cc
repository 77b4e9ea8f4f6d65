#include "operations/dispatch.h"

#include "operations/arithmetic.h"
#include "operations/combinatorial.h"
#include "operations/exp_log.h"
#include "operations/hyperbolic.h"
#include "operations/trig.h"

namespace teku {

void ExecuteWord(RunState& run, LineBuffer& line, int op) {
  if (VisitArithmetic(kArithmeticFamily[op], [&run](auto f) { BinaryArithmetic(run, f); })) return;
  switch (op) {
    case 18: AbsoluteValue(run); break;
    case 19: Arctangent(run); break;
    case 20: Cosine(run); break;
    case 21: Exponential(run); break;
    case 22: FractionalPart(run); break;
    case 23: IntegerPart(run); break;
    case 24: PushE(run); break;
    case 25: PushPi(run); break;
    case 26: Sine(run); break;
    case 27: SquareRoot(run); break;
    case 28: case 29: case 30: case 31: Square(run); break;
    case 32: Root(run); break;
    case 33: Power(run); break;
    case 34: Tangent(run); break;
    case 35: Secant(run); break;
    case 36: Cosecant(run); break;
    case 37: Cotangent(run); break;
    case 38: Arcsine(run); break;
    case 39: Arccosine(run); break;
    case 40: Arcsecant(run); break;
    case 41: Arccosecant(run); break;
    case 42: Arccotangent(run); break;
    case 43: HyperbolicSine(run); break;
    case 44: HyperbolicCosine(run); break;
    case 45: HyperbolicCotangent(run); break;
    case 46: HyperbolicSecant(run); break;
    case 47: HyperbolicCosecant(run); break;
    case 48: InverseHyperbolicSine(run); break;
    case 49: InverseHyperbolicCosine(run); break;
    case 50: InverseHyperbolicTangent(run); break;
    case 51: InverseHyperbolicSecant(run); break;
    case 52: InverseHyperbolicCosecant(run); break;
    case 53: InverseHyperbolicCotangent(run); break;
    case 54: PermutationsWord(run); break;
    case 55: RepeatedPermutationsWord(run); break;
    case 56: case 57: CombinationsWord(run); break;
    case 58: case 59: RepeatedCombinationsWord(run); break;
    case 60: Average(run); break;
    case 61: FactorialWord(run); break;
    case 62: Reciprocal(run); break;
    case 63: NaturalLog(run); break;
    case 64: case 65: case 66: RemainderWord(run); break;
    case 67: case 68: Clear(run); break;
    case 69: CommonLog(run); break;
    case 70: Logarithm(run); break;
    case 71: HyperbolicTangentWord(run); break;
    case 73: Sum(run); break;
    case 74: ChangeSign(run); break;
    case 76: ShowAllValues(run); break;
    case kShowOp: Show(run, line); break;
    case 78: Duplicate(run); break;
    case 79: Drop(run); break;
    default: break;
  }
}

}  // namespace teku
