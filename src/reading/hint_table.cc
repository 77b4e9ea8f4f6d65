#include "reading/hint_table.h"

#include "operations/dispatch.h"

namespace teku {

// Every OpCode has its case and there is no default (-Wswitch): a word
// added without its count fails to build with the warnings on.
int OperandsOf(OpCode op) {
  switch (op) {
    case OpCode::kE: case OpCode::kPi: case OpCode::kClearGo: case OpCode::kClearGoKanji:
    case OpCode::kShow: case OpCode::kShowAll: case OpCode::kNone:
      return 0;
    case OpCode::kSum: case OpCode::kAverage:
      return kWholeStack;
    case OpCode::kAbsoluteValue: case OpCode::kArctangent: case OpCode::kCosine: case OpCode::kExponential:
    case OpCode::kFractionalPart: case OpCode::kIntegerPart: case OpCode::kSine: case OpCode::kSquareRoot:
    case OpCode::kSquareFullWidthTwo: case OpCode::kSquareJijou: case OpCode::kSquareNijou:
    case OpCode::kSquareHeihou: case OpCode::kTangent: case OpCode::kSecant: case OpCode::kCosecant:
    case OpCode::kCotangent: case OpCode::kArcsine: case OpCode::kArccosine: case OpCode::kArcsecant:
    case OpCode::kArccosecant: case OpCode::kArccotangent: case OpCode::kHyperbolicSine:
    case OpCode::kHyperbolicCosine: case OpCode::kHyperbolicCotangent: case OpCode::kHyperbolicSecant:
    case OpCode::kHyperbolicCosecant: case OpCode::kInverseHyperbolicSine: case OpCode::kInverseHyperbolicCosine:
    case OpCode::kInverseHyperbolicTangent: case OpCode::kInverseHyperbolicSecant:
    case OpCode::kInverseHyperbolicCosecant: case OpCode::kInverseHyperbolicCotangent: case OpCode::kFactorial:
    case OpCode::kReciprocal: case OpCode::kNaturalLog: case OpCode::kCommonLog: case OpCode::kHyperbolicTangent:
    case OpCode::kChangeSign: case OpCode::kDuplicate: case OpCode::kDrop:
      return 1;
    case OpCode::kAddTasu: case OpCode::kAddTashi: case OpCode::kAddKuwae: case OpCode::kAddKuwaeKana:
    case OpCode::kAddKasan: case OpCode::kSubtractHiku: case OpCode::kSubtractHiki: case OpCode::kSubtractHii:
    case OpCode::kSubtractIn: case OpCode::kSubtractGenzan: case OpCode::kMultiplyKake:
    case OpCode::kMultiplyKakeKanji: case OpCode::kMultiplyJouzan: case OpCode::kDivideWaru:
    case OpCode::kDivideWatte: case OpCode::kDivideWari: case OpCode::kDivideJozan: case OpCode::kRoot:
    case OpCode::kPower: case OpCode::kPermutations: case OpCode::kRepeatedPermutations:
    case OpCode::kCombinationsKana: case OpCode::kCombinations: case OpCode::kRepeatedCombinationsKana:
    case OpCode::kRepeatedCombinations: case OpCode::kRemainderYojou: case OpCode::kRemainderAmari:
    case OpCode::kRemainderAmariKana: case OpCode::kLogarithm: case OpCode::kMultiplyBai: case OpCode::kAddAshi:
    case OpCode::kAddWa: case OpCode::kSubtractSa: case OpCode::kMultiplySeki: case OpCode::kDivideShou:
      return 2;
  }
  return 0;
}

bool TakesAnAngle(OpCode op) {
  return op == OpCode::kSine || op == OpCode::kCosine || op == OpCode::kTangent || op == OpCode::kSecant ||
         op == OpCode::kCosecant || op == OpCode::kCotangent;
}

Text PlainNameOf(OpCode op) {
  if (op == OpCode::kPower) return "累乗"_text;
  switch (FamilyOf(op)) {
    case ArithmeticFamily::kAdd: return "足し算"_text;
    case ArithmeticFamily::kSubtract: return "引き算"_text;
    case ArithmeticFamily::kMultiply: return "掛け算"_text;
    case ArithmeticFamily::kDivide: return "割り算"_text;
    case ArithmeticFamily::kNone: break;
  }
  return {};
}

}  // namespace teku
