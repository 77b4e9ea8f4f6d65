/*
 * Turns an operation value into behaviour, a display name and a family by one array lookup. A
 * single constexpr table holds a row for each operation, and the operation's value is the row's
 * index, so nothing is searched. Compile-time checks over the table prove that order, and the
 * three lookup functions at the end rely on it. Functions that need only the run state are wrapped
 * to one common signature, so that execution is a plain indirect call. The table is constant; what
 * changes during a call is the run state and, for the display word, the line.
 */
#include "operations/dispatch.h"

#include <cassert>

#include "operations/arithmetic.h"
#include "operations/combinatorial.h"
#include "operations/exp_log.h"
#include "operations/hyperbolic.h"
#include "operations/trig.h"

namespace teku {
namespace {

using Function = void (*)(RunState& run, LineBuffer& line);

// The functions of the family files take the run alone but for 表示.
template <void (*F)(RunState&)>
void Of(RunState& run, LineBuffer&) {
  // F is a template argument, not a stored pointer, so each Of<F> is a function of its own whose
  // address can stand in the constexpr table. The line is left unread.
  F(run);
}

// Fills row 0, so that kNone can go through the same call as the others without a test for a null
// pointer.
void Nothing(RunState&, LineBuffer&) {}

struct OperationRow {
  // Read only by the compile-time check below; the lookups go by position.
  Operation operation;
  // Views a string literal, so it stays valid for the whole run of the program.
  std::string_view name;  // UTF-8
  // Show already has this signature and goes in directly; the others need Of.
  Function function;
  // kNone is reserved for row 0; the check below rejects it elsewhere.
  Family family;
};

using F = Family;
using O = Operation;

// One row for each operation, in the order of the enum.
constexpr OperationRow kOperations[kOperationCount + 1] = {
    {O::kNone, "", Nothing, F::kNone},
    {O::kAdd, "加算", Of<Add>, F::kArithmetic},
    {O::kSubtract, "減算", Of<Subtract>, F::kArithmetic},
    {O::kMultiply, "乗算", Of<Multiply>, F::kArithmetic},
    {O::kDivide, "除算", Of<Divide>, F::kArithmetic},
    {O::kAbsoluteValue, "絶対値", Of<AbsoluteValue>, F::kArithmetic},
    {O::kArctangent, "逆正接", Of<Arctangent>, F::kTrigonometric},
    {O::kCosine, "余弦", Of<Cosine>, F::kTrigonometric},
    {O::kExponential, "指数関数", Of<Exponential>, F::kExpLog},
    {O::kFractionalPart, "小数部分", Of<FractionalPart>, F::kArithmetic},
    {O::kIntegerPart, "整数部分", Of<IntegerPart>, F::kArithmetic},
    {O::kE, "自然対数の底 e", Of<PushE>, F::kArithmetic},
    {O::kPi, "円周率 π", Of<PushPi>, F::kArithmetic},
    {O::kSine, "正弦", Of<Sine>, F::kTrigonometric},
    {O::kSquareRoot, "平方根", Of<SquareRoot>, F::kExpLog},
    {O::kSquare, "2 乗", Of<Square>, F::kArithmetic},
    {O::kRoot, "累乗根", Of<Root>, F::kExpLog},
    {O::kPower, "累乗", Of<Power>, F::kExpLog},
    {O::kTangent, "正接", Of<Tangent>, F::kTrigonometric},
    {O::kSecant, "正割", Of<Secant>, F::kTrigonometric},
    {O::kCosecant, "余割", Of<Cosecant>, F::kTrigonometric},
    {O::kCotangent, "余接", Of<Cotangent>, F::kTrigonometric},
    {O::kArcsine, "逆正弦", Of<Arcsine>, F::kTrigonometric},
    {O::kArccosine, "逆余弦", Of<Arccosine>, F::kTrigonometric},
    {O::kArcsecant, "逆正割", Of<Arcsecant>, F::kTrigonometric},
    {O::kArccosecant, "逆余割", Of<Arccosecant>, F::kTrigonometric},
    {O::kArccotangent, "逆余接", Of<Arccotangent>, F::kTrigonometric},
    {O::kHyperbolicSine, "双曲線正弦", Of<HyperbolicSine>, F::kHyperbolic},
    {O::kHyperbolicCosine, "双曲線余弦", Of<HyperbolicCosine>, F::kHyperbolic},
    {O::kHyperbolicCotangent, "双曲線余接", Of<HyperbolicCotangent>, F::kHyperbolic},
    {O::kHyperbolicSecant, "双曲線正割", Of<HyperbolicSecant>, F::kHyperbolic},
    {O::kHyperbolicCosecant, "双曲線余割", Of<HyperbolicCosecant>, F::kHyperbolic},
    {O::kInverseHyperbolicSine, "逆双曲線正弦", Of<InverseHyperbolicSine>, F::kHyperbolic},
    {O::kInverseHyperbolicCosine, "逆双曲線余弦", Of<InverseHyperbolicCosine>, F::kHyperbolic},
    {O::kInverseHyperbolicTangent, "逆双曲線正接", Of<InverseHyperbolicTangent>, F::kHyperbolic},
    {O::kInverseHyperbolicSecant, "逆双曲線正割", Of<InverseHyperbolicSecant>, F::kHyperbolic},
    {O::kInverseHyperbolicCosecant, "逆双曲線余割", Of<InverseHyperbolicCosecant>, F::kHyperbolic},
    {O::kInverseHyperbolicCotangent, "逆双曲線余接", Of<InverseHyperbolicCotangent>, F::kHyperbolic},
    {O::kPermutations, "順列", Of<PermutationsWord>, F::kCombinatorial},
    {O::kRepeatedPermutations, "重複順列", Of<RepeatedPermutationsWord>, F::kCombinatorial},
    {O::kCombinations, "組合せ", Of<CombinationsWord>, F::kCombinatorial},
    {O::kRepeatedCombinations, "重複組合せ", Of<RepeatedCombinationsWord>, F::kCombinatorial},
    {O::kAverage, "平均", Of<Average>, F::kArithmetic},
    {O::kFactorial, "階乗", Of<FactorialWord>, F::kCombinatorial},
    {O::kReciprocal, "逆数", Of<Reciprocal>, F::kArithmetic},
    {O::kNaturalLog, "自然対数", Of<NaturalLog>, F::kExpLog},
    {O::kRemainder, "剰余", Of<RemainderWord>, F::kCombinatorial},
    {O::kClear, "スタックを空にする", Of<Clear>, F::kArithmetic},
    {O::kCommonLog, "常用対数", Of<CommonLog>, F::kExpLog},
    {O::kLogarithm, "対数", Of<Logarithm>, F::kExpLog},
    {O::kHyperbolicTangent, "双曲線正接", Of<HyperbolicTangentWord>, F::kHyperbolic},
    {O::kSum, "合計", Of<Sum>, F::kArithmetic},
    {O::kChangeSign, "符号反転", Of<ChangeSign>, F::kArithmetic},
    {O::kShowAll, "全表示", Of<ShowAllValues>, F::kArithmetic},
    {O::kShow, "表示", Show, F::kArithmetic},
    {O::kDuplicate, "複写", Of<Duplicate>, F::kArithmetic},
    {O::kDrop, "破棄", Of<Drop>, F::kArithmetic},
};

// Row i is the operation of value i: an operation added to the enum without
// its row, or a row out of place, fails here (a missing last row leaves a
// row of kNone).
static_assert([] {
  // If the rows of kAdd and kSubtract were swapped, row 1 would hold the operation of value 2 and
  // the build would stop. A row left out at the end is zero-filled, function pointer included, so
  // this also keeps a null pointer from being called.
  for (int i = 0; i <= kOperationCount; ++i)
    if (Index(kOperations[i].operation) != static_cast<size_t>(i)) return false;
  // Starts at 1 because row 0 rightly has an empty name and no family.
  for (int i = 1; i <= kOperationCount; ++i)
    if (kOperations[i].name.empty() || kOperations[i].family == Family::kNone) return false;
  return true;
}());
// The operations the sentence loop runs inline are these four.
static_assert(IsArithmetic(O::kAdd) && IsArithmetic(O::kSubtract) && IsArithmetic(O::kMultiply) &&
              IsArithmetic(O::kDivide) && !IsArithmetic(O::kNone) && !IsArithmetic(O::kAbsoluteValue));

}  // namespace

// Nothing is returned: a missing operand or an out-of-range result shows only in the run state,
// where the called function records it.
void ExecuteWord(RunState& run, LineBuffer& line, Operation op) {
  // Checked only in builds without NDEBUG; in others the caller must pass a declared operation,
  // since the index is used as it is.
  assert(Index(op) <= static_cast<size_t>(kOperationCount));
  // For kAdd this takes row 1 and calls Of<Add>, which calls Add(run).
  kOperations[Index(op)].function(run, line);
}

// The same precondition as ExecuteWord, without the assertion: op must be a declared operation.
// The view needs no copy to outlive the call.
std::string_view OperationName(Operation op) { return kOperations[Index(op)].name; }

// The family follows the table, not mathematical habit: kSquare gives kArithmetic but kSquareRoot
// gives kExpLog, and kRemainder gives kCombinatorial. kNone gives Family::kNone.
Family FamilyOf(Operation op) { return kOperations[Index(op)].family; }

}  // namespace teku
