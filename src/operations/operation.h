// The operations of teku's words: one value for each thing a word can do,
// whatever the word. Several words name the same operation (たす, たし, 加え,
// 足 and 和 are all 加算); the word table (reading/word_table.h) maps each
// spelling to its operation, and the operation table of
// operations/dispatch.cc gives each operation its name, its function and
// its family, in this order (the compiler checks it).
//
// The values are the operation ids of the public interface (teku.h,
// ExplainedPiece::operation), so they never change: an operation added
// later takes the next value, before kLast moves on to it. The four
// arithmetic operations come first, so that the sentence loop tells them
// apart by one comparison.
#ifndef TEKU_OPERATIONS_OPERATION_H_
#define TEKU_OPERATIONS_OPERATION_H_

#include <cstddef>
#include <cstdint>

namespace teku {

enum class Operation : uint8_t {
  kNone = 0,  // no word
  kAdd = 1,
  kSubtract,
  kMultiply,
  kDivide,
  kAbsoluteValue,
  kArctangent,
  kCosine,
  kExponential,
  kFractionalPart,
  kIntegerPart,
  kE,
  kPi,
  kSine,
  kSquareRoot,
  kSquare,
  kRoot,
  kPower,
  kTangent,
  kSecant,
  kCosecant,
  kCotangent,
  kArcsine,
  kArccosine,
  kArcsecant,
  kArccosecant,
  kArccotangent,
  kHyperbolicSine,
  kHyperbolicCosine,
  kHyperbolicCotangent,
  kHyperbolicSecant,
  kHyperbolicCosecant,
  kInverseHyperbolicSine,
  kInverseHyperbolicCosine,
  kInverseHyperbolicTangent,
  kInverseHyperbolicSecant,
  kInverseHyperbolicCosecant,
  kInverseHyperbolicCotangent,
  kPermutations,
  kRepeatedPermutations,
  kCombinations,
  kRepeatedCombinations,
  kAverage,
  kFactorial,
  kReciprocal,
  kNaturalLog,
  kRemainder,
  kClear,
  kCommonLog,
  kLogarithm,
  kHyperbolicTangent,
  kSum,
  kChangeSign,
  kShowAll,
  kShow,
  kDuplicate,
  kDrop,
  kLast = kDrop,
};

// The number of operations, kNone left out.
inline constexpr int kOperationCount = static_cast<int>(Operation::kLast);

constexpr size_t Index(Operation op) { return static_cast<size_t>(op); }

// 加算, 減算, 乗算 and 除算: the operations the sentence loop runs inline.
constexpr bool IsArithmetic(Operation op) {
  return static_cast<unsigned>(op) - static_cast<unsigned>(Operation::kAdd) <= 3;
}
static_assert(Index(Operation::kDivide) - Index(Operation::kAdd) == 3);

}  // namespace teku

#endif  // TEKU_OPERATIONS_OPERATION_H_
