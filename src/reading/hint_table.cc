/*
 * Answers three questions about an operation from its enumerator alone: how many stack values it
 * takes, whether its operand is an angle, and what it is called in plain words. The functions
 * share no state and can be called in any order. The operand count must have a case for each
 * operation, while the other two fall back to false or an empty text.
 */
#include "reading/hint_table.h"


namespace teku {

// Every operation has its case and there is no default (-Werror=switch): an
// operation added without its count fails to build.
int OperandsOf(Operation op) {
  switch (op) {
    case Operation::kE: case Operation::kPi: case Operation::kClear:
    case Operation::kShow: case Operation::kShowAll: case Operation::kNone:
      return 0;
    case Operation::kSum: case Operation::kAverage:
      // Negative, so a caller must test for kWholeStack before it compares the result with a stack
      // depth.
      return kWholeStack;
    case Operation::kAbsoluteValue: case Operation::kArctangent: case Operation::kCosine:
    case Operation::kExponential: case Operation::kFractionalPart: case Operation::kIntegerPart:
    case Operation::kSine: case Operation::kSquareRoot: case Operation::kSquare: case Operation::kTangent:
    case Operation::kSecant: case Operation::kCosecant: case Operation::kCotangent: case Operation::kArcsine:
    case Operation::kArccosine: case Operation::kArcsecant: case Operation::kArccosecant:
    case Operation::kArccotangent: case Operation::kHyperbolicSine: case Operation::kHyperbolicCosine:
    case Operation::kHyperbolicCotangent: case Operation::kHyperbolicSecant: case Operation::kHyperbolicCosecant:
    case Operation::kInverseHyperbolicSine: case Operation::kInverseHyperbolicCosine:
    case Operation::kInverseHyperbolicTangent: case Operation::kInverseHyperbolicSecant:
    case Operation::kInverseHyperbolicCosecant: case Operation::kInverseHyperbolicCotangent:
    case Operation::kFactorial: case Operation::kReciprocal: case Operation::kNaturalLog:
    case Operation::kCommonLog: case Operation::kHyperbolicTangent: case Operation::kChangeSign:
    case Operation::kDuplicate: case Operation::kDrop:
      return 1;
    case Operation::kAdd: case Operation::kSubtract: case Operation::kMultiply: case Operation::kDivide:
    case Operation::kRoot: case Operation::kPower: case Operation::kPermutations:
    case Operation::kRepeatedPermutations: case Operation::kCombinations: case Operation::kRepeatedCombinations:
    case Operation::kRemainder: case Operation::kLogarithm:
      return 2;
  }
  // Reached only by a value that is no enumerator, since each case returns; without it the
  // function would run off its end.
  return 0;
}

// The inverse functions are left out because an angle is their result, not their operand, and the
// hyperbolic ones because their argument is not an angle.
bool TakesAnAngle(Operation op) {
  return op == Operation::kSine || op == Operation::kCosine || op == Operation::kTangent ||
         op == Operation::kSecant || op == Operation::kCosecant || op == Operation::kCotangent;
}

// The name follows the operation, not the word: 足 and 和 both give 足し算. With the default, a new
// operation builds without a name and gets the empty text.
Text PlainNameOf(Operation op) {
  switch (op) {
    case Operation::kPower: return "累乗"_text;
    case Operation::kAdd: return "足し算"_text;
    case Operation::kSubtract: return "引き算"_text;
    case Operation::kMultiply: return "掛け算"_text;
    case Operation::kDivide: return "割り算"_text;
    default: return {};
  }
}

}  // namespace teku
