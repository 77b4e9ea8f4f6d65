/*
 * Routes the OpCode of one word to the function that performs it, through a single switch that
 * keeps no state of its own. The four arithmetic operations go through the family table and the
 * inline template that the header also offers to other callers, so both routes compute alike; the
 * other operations are plain calls. Spellings that mean the same operation share a case. Nothing
 * is returned: operands, results and failures all pass through the RunState, so a caller learns of
 * a failed operation only from there.
 */
#include "operations/dispatch.h"

#include "operations/arithmetic.h"
#include "operations/combinatorial.h"
#include "operations/exp_log.h"
#include "operations/hyperbolic.h"
#include "operations/trig.h"

namespace teku {

// Every OpCode has its case and there is no default, so that an operation
// added without one is a compiler warning (-Wswitch).
void ExecuteWord(RunState& run, LineBuffer& line, OpCode op) {
  // A value that matches no enumerator falls out of the switch and leaves the run untouched.
  switch (op) {
    // The arithmetic words, which FamilyOf tells apart.
    case OpCode::kAddTasu: case OpCode::kAddTashi: case OpCode::kAddKuwae: case OpCode::kAddKuwaeKana:
    case OpCode::kAddKasan: case OpCode::kAddAshi: case OpCode::kAddWa: case OpCode::kSubtractHiku:
    case OpCode::kSubtractHiki: case OpCode::kSubtractHii: case OpCode::kSubtractIn:
    case OpCode::kSubtractGenzan: case OpCode::kSubtractSa: case OpCode::kMultiplyKake:
    case OpCode::kMultiplyKakeKanji: case OpCode::kMultiplyJouzan: case OpCode::kMultiplyBai:
    case OpCode::kMultiplySeki: case OpCode::kDivideWaru: case OpCode::kDivideWatte:
    case OpCode::kDivideWari: case OpCode::kDivideJozan: case OpCode::kDivideShou:
      // The table turns the spelling into a family, and the visitor gets the matching functor as
      // f, so BinaryArithmetic is instantiated once per operation. The bool result can be ignored
      // because each label above has a family. A new spelling must be added to FamilyOf too: its
      // default yields kNone, which would make the word do nothing without a compiler warning.
      VisitArithmetic(FamilyOfWord(op), [&run](auto f) { BinaryArithmetic(run, f); });
      break;
    case OpCode::kAbsoluteValue:
      AbsoluteValue(run);
      break;
    case OpCode::kArctangent:
      Arctangent(run);
      break;
    case OpCode::kCosine:
      Cosine(run);
      break;
    case OpCode::kExponential:
      Exponential(run);
      break;
    case OpCode::kFractionalPart:
      FractionalPart(run);
      break;
    case OpCode::kIntegerPart:
      IntegerPart(run);
      break;
    case OpCode::kE:
      PushE(run);
      break;
    case OpCode::kPi:
      PushPi(run);
      break;
    case OpCode::kSine:
      Sine(run);
      break;
    case OpCode::kSquareRoot:
      SquareRoot(run);
      break;
    case OpCode::kSquareFullWidthTwo: case OpCode::kSquareJijou: case OpCode::kSquareNijou:
    case OpCode::kSquareHeihou:
      Square(run);
      break;
    // The index is on top and the base below it: 8 then 3 gives exp(ln 8 × (1 ÷ 3)).
    case OpCode::kRoot:
      Root(run);
      break;
    case OpCode::kPower:
      Power(run);
      break;
    case OpCode::kTangent:
      Tangent(run);
      break;
    case OpCode::kSecant:
      Secant(run);
      break;
    case OpCode::kCosecant:
      Cosecant(run);
      break;
    case OpCode::kCotangent:
      Cotangent(run);
      break;
    case OpCode::kArcsine:
      Arcsine(run);
      break;
    case OpCode::kArccosine:
      Arccosine(run);
      break;
    case OpCode::kArcsecant:
      Arcsecant(run);
      break;
    case OpCode::kArccosecant:
      Arccosecant(run);
      break;
    case OpCode::kArccotangent:
      Arccotangent(run);
      break;
    case OpCode::kHyperbolicSine:
      HyperbolicSine(run);
      break;
    case OpCode::kHyperbolicCosine:
      HyperbolicCosine(run);
      break;
    case OpCode::kHyperbolicCotangent:
      HyperbolicCotangent(run);
      break;
    case OpCode::kHyperbolicSecant:
      HyperbolicSecant(run);
      break;
    case OpCode::kHyperbolicCosecant:
      HyperbolicCosecant(run);
      break;
    case OpCode::kInverseHyperbolicSine:
      InverseHyperbolicSine(run);
      break;
    case OpCode::kInverseHyperbolicCosine:
      InverseHyperbolicCosine(run);
      break;
    case OpCode::kInverseHyperbolicTangent:
      InverseHyperbolicTangent(run);
      break;
    case OpCode::kInverseHyperbolicSecant:
      InverseHyperbolicSecant(run);
      break;
    case OpCode::kInverseHyperbolicCosecant:
      InverseHyperbolicCosecant(run);
      break;
    case OpCode::kInverseHyperbolicCotangent:
      InverseHyperbolicCotangent(run);
      break;
    case OpCode::kPermutations:
      PermutationsWord(run);
      break;
    case OpCode::kRepeatedPermutations:
      RepeatedPermutationsWord(run);
      break;
    // With 5 then 2 on the stack, the running value goes 1 × 5 ÷ 2 = 2.5, then 2.5 × 4 ÷ 1 = 10.
    case OpCode::kCombinationsKana: case OpCode::kCombinations:
      CombinationsWord(run);
      break;
    // Reduces to plain combinations: 3 then 2 becomes 4 over 2, which is 6.
    case OpCode::kRepeatedCombinationsKana: case OpCode::kRepeatedCombinations:
      RepeatedCombinationsWord(run);
      break;
    case OpCode::kAverage:
      Average(run);
      break;
    // Zero is refused like a negative operand, so 0! makes the out-of-range report; 4.9 is cut to
    // 4 and gives 24.
    case OpCode::kFactorial:
      FactorialWord(run);
      break;
    case OpCode::kReciprocal:
      Reciprocal(run);
      break;
    case OpCode::kNaturalLog:
      NaturalLog(run);
      break;
    // Both operands are truncated first, so 7.9 then 3.2 gives 7 % 3 = 1. A divisor that truncates
    // to 0 is reported before the division.
    case OpCode::kRemainderYojou: case OpCode::kRemainderAmari: case OpCode::kRemainderAmariKana:
      RemainderWord(run);
      break;
    case OpCode::kClearGo: case OpCode::kClearGoKanji:
      Clear(run);
      break;
    case OpCode::kCommonLog:
      CommonLog(run);
      break;
    // The base is on top: 8 then 2 gives ln 8 ÷ ln 2.
    case OpCode::kLogarithm:
      Logarithm(run);
      break;
    case OpCode::kHyperbolicTangent:
      HyperbolicTangentWord(run);
      break;
    case OpCode::kSum:
      Sum(run);
      break;
    case OpCode::kChangeSign:
      ChangeSign(run);
      break;
    case OpCode::kShowAll:
      ShowAllValues(run);
      break;
    case OpCode::kShow:
      Show(run, line);
      break;
    case OpCode::kDuplicate:
      Duplicate(run);
      break;
    case OpCode::kDrop:
      Drop(run);
      break;
    // Listed although it does nothing, since without a default -Wswitch would flag its absence.
    case OpCode::kNone:
      break;
  }
}

}  // namespace teku
