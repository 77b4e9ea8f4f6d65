/*
 * Exercises SoftExtended, a software form of the 80-bit x87 extended number, by comparing results
 * bit for bit with tables of operands and expected values. A row stores raw bits. Make turns them
 * into a value, an operation runs on it, and Show renders result and expectation as text. The
 * tables are shared state: the portable tests, the operand-order test and the x87 section walk the
 * same rows, so a new row must hold in each loop that reads its table. Comparisons, classification
 * and integer sources use their own literals, and a few static assertions run during compilation.
 */
#include "values/soft_extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace teku {
namespace {

// The results below are worked out by hand from the operands' bits; on x86
// each row is also checked against the x87 unit itself, so the table cannot
// drift from the hardware it describes.

struct Bits80 {
  // The top bit is the sign and the low 15 bits are the exponent, biased by 0x3FFF. So 0x3FFF
  // means 2^0, 0x4001 means 2^2, and 0xBFFF is 2^0 with the sign set.
  uint16_t se;
  // The leading 1 is stored explicitly in bit 63, so a normal value is m * 2^(exponent - 63). For
  // example 0x4001 with 0xA000000000000000 is 1.25 * 4 = 5. An exponent field of 0 scales like a
  // field of 1, which makes m = 1 worth 2^(1 - 16383 - 63) = 2^-16445.
  uint64_t m;
};

// Building from bits rather than from a numeric literal lets a row hold values a literal cannot
// spell, such as a signalling NaN or one particular payload.
SoftExtended Make(Bits80 b) { return SoftExtended::FromBits(b.se, b.m); }

// Results are compared as text because == on the values would accept -0 for +0 and would reject a
// NaN that matches its expectation exactly. The text is 4 + 1 + 16 = 21 characters, which with the
// terminator fits in 32 bytes. The value 1 shows as 3fff:8000000000000000.
std::string Show(SoftExtended v) {
  char text[32];
  // The cast of the second argument is needed because uint64_t may be unsigned long, while %llx
  // requires unsigned long long. The 16-bit field is promoted to int on its own.
  std::snprintf(text, sizeof text, "%04x:%016llx", v.sign_exponent(),
                static_cast<unsigned long long>(v.significand()));
  return text;
}
// Expected bits take the same path as results, so both sides of a failure message have one format.
std::string Show(Bits80 b) { return Show(Make(b)); }

// Named values.
constexpr Bits80 kOne{0x3FFF, 0x8000000000000000};
// Setting the sign adds 0x8000 to the exponent word: 0x3FFF becomes 0xBFFF, and the significand is
// unchanged.
constexpr Bits80 kMinusOne{0xBFFF, 0x8000000000000000};
constexpr Bits80 kTwo{0x4000, 0x8000000000000000};
constexpr Bits80 kHalf{0x3FFE, 0x8000000000000000};
constexpr Bits80 kZero{0x0000, 0};
constexpr Bits80 kMinusZero{0x8000, 0};
// An exponent field of 0x7FFF with only the explicit leading bit set is infinity. Further
// significand bits below that one would make it a NaN.
constexpr Bits80 kInf{0x7FFF, 0x8000000000000000};
constexpr Bits80 kMinusInf{0xFFFF, 0x8000000000000000};
constexpr Bits80 kDefaultNan{0xFFFF, 0xC000000000000000};  // the x87 "real indefinite"
constexpr Bits80 kMax{0x7FFE, 0xFFFFFFFFFFFFFFFF};         // largest finite
constexpr Bits80 kMinNormal{0x0001, 0x8000000000000000};   // 2^-16382
constexpr Bits80 kTiny{0x0000, 0x0000000000000001};        // smallest subnormal, 2^-16445
constexpr Bits80 kMinusTiny{0x8000, 0x0000000000000001};
// One unit below kMinNormal. Exponent fields 0 and 1 share a scale, so adding 1 to this
// significand gives 0x8000000000000000 and only the field changes, from 0 to 1.
constexpr Bits80 kLargestSubnormal{0x0000, 0x7FFFFFFFFFFFFFFF};
// Bit 62 marks a NaN as quiet. Quietening kSignallingNan sets that bit, and 0x8000000000000001
// becomes 0xC000000000000001, which is why rows that take the signalling one expect this constant.
constexpr Bits80 kQuietNan{0x7FFF, 0xC000000000000001};
constexpr Bits80 kSignallingNan{0x7FFF, 0x8000000000000001};

// Names the operator as data, so that one row can drive both the software operators in Apply and
// the native ones in ApplyNative.
enum class Op { kAdd, kSub, kMul, kDiv };

// One row means a op b == expected, with a on the left, which matters for kSub and kDiv. The name
// is printed on failure and is the only way to tell which row of the loop broke.
struct BinaryCase {
  const char* name;
  Op op;
  Bits80 a, b, expected;
};

// Expected values follow round to nearest, ties to even, with a 64-bit significand. One unit in
// the last place of 1 is 2^-63, so the tie operand 2^-64 has exponent word 0x3FFF - 64 = 0x3FBF.
// For 1/3 = 1.333... * 2^-2 the exponent word is 0x3FFD, and the significand 0xAAAAAAAAAAAAAAAA
// has a discarded part of about two thirds, so it rounds up to end in AB. Add and multiply rows
// are also run with operands swapped, and subtract rows as a + -b.
const BinaryCase kBinaryCases[] = {
    // Ties: exactly half a unit of the last place goes to the even neighbour,
    // which is sometimes toward zero (so rounding ties away fails) and
    // sometimes away from it.
    {"1 + 2^-64: tie, stays even", Op::kAdd, kOne, {0x3FBF, 0x8000000000000000}, kOne},
    {"-1 - 2^-64: tie, stays even", Op::kSub, kMinusOne, {0x3FBF, 0x8000000000000000}, kMinusOne},
    {"(1 + 2^-63) + 2^-64: tie, odd goes up", Op::kAdd, {0x3FFF, 0x8000000000000001},
     {0x3FBF, 0x8000000000000000}, {0x3FFF, 0x8000000000000002}},
    {"(2 - 2^-63) + 2^-64: tie carries into the exponent", Op::kAdd,
     {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FBF, 0x8000000000000000}, kTwo},
    {"1 + (1 + 2^-63): tie after the carry bit, stays even", Op::kAdd, kOne,
     {0x3FFF, 0x8000000000000001}, kTwo},
    {"1 + (1 + 3 2^-63): tie after the carry bit, goes up", Op::kAdd, kOne,
     {0x3FFF, 0x8000000000000003}, {0x4000, 0x8000000000000002}},
    {"2^70 - 2^5: tie below a power of two, goes to it", Op::kSub, {0x4045, 0x8000000000000000},
     {0x4004, 0x8000000000000000}, {0x4045, 0x8000000000000000}},
    // Sticky bits: a tie by the guard bit alone, broken by bits below it.
    {"1 + (2^-64 + 2^-127): sticky breaks the tie up", Op::kAdd, kOne,
     {0x3FBF, 0x8000000000000001}, {0x3FFF, 0x8000000000000001}},
    {"2^70 + (2^6 + 2^-57): sticky shifted out entirely", Op::kAdd, {0x4045, 0x8000000000000000},
     {0x4005, 0x8000000000000001}, {0x4045, 0x8000000000000001}},
    {"2^70 - (2^5 + 2^-58): sticky breaks the tie down", Op::kSub, {0x4045, 0x8000000000000000},
     {0x4004, 0x8000000000000001}, {0x4044, 0xFFFFFFFFFFFFFFFF}},
    {"1 + 2^-200: far below, no effect", Op::kAdd, kOne, {0x3F37, 0x8000000000000000}, kOne},
    // Cancellation and signed zeros.
    {"(1 + 2^-63) - 1", Op::kSub, {0x3FFF, 0x8000000000000001}, kOne,
     {0x3FC0, 0x8000000000000000}},
    {"1 - (1 - 2^-64)", Op::kSub, kOne, {0x3FFE, 0xFFFFFFFFFFFFFFFF},
     {0x3FBF, 0x8000000000000000}},
    {"1 + -1 is +0", Op::kAdd, kOne, kMinusOne, kZero},
    {"-1 - -1 is +0", Op::kSub, kMinusOne, kMinusOne, kZero},
    {"tiny - tiny is +0", Op::kSub, kMinusTiny, kMinusTiny, kZero},
    {"-0 + -0 is -0", Op::kAdd, kMinusZero, kMinusZero, kMinusZero},
    {"-0 + 0 is +0", Op::kAdd, kMinusZero, kZero, kZero},
    {"-0 - 0 is -0", Op::kSub, kMinusZero, kZero, kMinusZero},
    {"0 - 0 is +0", Op::kSub, kZero, kZero, kZero},
    {"x + 0 keeps a subnormal", Op::kAdd, kLargestSubnormal, kMinusZero, kLargestSubnormal},
    {"0 - x flips a subnormal", Op::kSub, kZero, kTiny, kMinusTiny},
    // Subnormal operands and results.
    {"tiny + tiny", Op::kAdd, kTiny, kTiny, {0x0000, 0x0000000000000002}},
    {"largest subnormal + tiny is the smallest normal", Op::kAdd, kLargestSubnormal, kTiny,
     kMinNormal},
    {"smallest normal - tiny", Op::kSub, kMinNormal, kTiny, kLargestSubnormal},
    {"tiny + 1: subnormal far below", Op::kAdd, kTiny, kOne, kOne},
    {"smallest normal * 1/2", Op::kMul, kMinNormal, kHalf, {0x0000, 0x4000000000000000}},
    {"tiny * 1/2: tie, to zero", Op::kMul, kTiny, kHalf, kZero},
    {"-tiny * 1/2: tie, to -0", Op::kMul, kMinusTiny, kHalf, kMinusZero},
    {"3 tiny * 1/2: tie, to 2 tiny", Op::kMul, {0x0000, 3}, kHalf, {0x0000, 2}},
    {"tiny * (1/2 + 2^-64): sticky, to tiny", Op::kMul, kTiny, {0x3FFE, 0x8000000000000001},
     kTiny},
    {"tiny * 3/4: up to tiny", Op::kMul, kTiny, {0x3FFE, 0xC000000000000000}, kTiny},
    {"(2 - 2^-63) * 2^-16383: tie up to the smallest normal", Op::kMul,
     {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x0000, 0x4000000000000000}, kMinNormal},
    {"3 tiny / 2: tie, to 2 tiny", Op::kDiv, {0x0000, 3}, kTwo, {0x0000, 2}},
    {"tiny / (2 - 2^-63): remainder as sticky, up", Op::kDiv, kTiny,
     {0x3FFF, 0xFFFFFFFFFFFFFFFF}, kTiny},
    {"smallest normal / 2^64: tie, to zero", Op::kDiv, kMinNormal, {0x403F, 0x8000000000000000},
     kZero},
    {"tiny / tiny", Op::kDiv, kTiny, kTiny, kOne},
    // Multiplication ties and sticky bits.
    {"1.5 * (1 + 2^-63): tie, odd goes up", Op::kMul, {0x3FFF, 0xC000000000000000},
     {0x3FFF, 0x8000000000000001}, {0x3FFF, 0xC000000000000002}},
    {"(1 + 2^-32)^2: tie, stays even", Op::kMul, {0x3FFF, 0x8000000080000000},
     {0x3FFF, 0x8000000080000000}, {0x3FFF, 0x8000000100000000}},
    {"(1 + 2^-32)(1 + 2^-32 + 2^-62): sticky breaks the tie up", Op::kMul,
     {0x3FFF, 0x8000000080000000}, {0x3FFF, 0x8000000080000002}, {0x3FFF, 0x8000000100000003}},
    // Division.
    {"1/3", Op::kDiv, kOne, {0x4000, 0xC000000000000000}, {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
    {"2/3", Op::kDiv, kTwo, {0x4000, 0xC000000000000000}, {0x3FFE, 0xAAAAAAAAAAAAAAAB}},
    {"1/10", Op::kDiv, kOne, {0x4002, 0xA000000000000000}, {0x3FFB, 0xCCCCCCCCCCCCCCCD}},
    {"(2 - 2^-63) / (1 + 2^-32): a remainder breaks the tie up", Op::kDiv,
     {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FFF, 0x8000000100000000}, {0x3FFF, 0xFFFFFFFE00000003}},
    {"-1/-0.5", Op::kDiv, kMinusOne, {0xBFFE, 0x8000000000000000}, kTwo},
    // Divisors whose low half is nearly all ones: in a long division by
    // 32-bit digits each digit's first estimate is then too large, by up to
    // two, and its corrections must stop where they should.
    {"long division: both digits two too large", Op::kDiv, {0x3FFF, 0xB59C2184C9A937A6},
     {0x3FFF, 0xC647CAF7FFFFFFFF}, {0x3FFE, 0xEA7A04E0F9CE7761}},
    {"long division: first digit one, second two too large", Op::kDiv,
     {0x3FFF, 0xCCD3EE68AF7B6245}, {0x3FFF, 0x8BB43BA6FFFFFFFA}, {0x3FFF, 0xBBAAFCC67FC39DCA}},
    {"long division: first digit two, second one too large", Op::kDiv,
     {0x3FFF, 0xF30B9D633CABB682}, {0x3FFF, 0x891DAEF4FFFFFFFF}, {0x3FFF, 0xE2E3092EF3D7E258}},
    {"long division: only the second digit, two too large", Op::kDiv,
     {0x3FFF, 0x9E7C94EF81DE8EB8}, {0x3FFF, 0x95DEFF30FFFFFFF2}, {0x3FFF, 0x875BB7D6DF39860E}},
    {"long division: only the first digit, two too large", Op::kDiv,
     {0x3FFF, 0x8C2CC63CD32C2B4B}, {0x3FFF, 0x8DB166B8FFFFFFFF}, {0x3FFE, 0xFD41DBD576BD1B31}},
    {"long division: one too large in each digit", Op::kDiv, {0x3FFF, 0xFBB861133266AA3B},
     {0x3FFF, 0xFBF9AB1AFFFFFFF4}, {0x3FFE, 0xFFBDAB0036060F94}},
    {"long division: a correction that leaves the digit's remainder at 2^32 or more",
     Op::kDiv, {0x3FFF, 0x862E3FE8A6A3A450}, {0x3FFF, 0xA9735A1CFFFFFE6B},
     {0x3FFE, 0xCAB7264A5F769368}},
    {"a dividend one unit above the divisor", Op::kDiv, {0x3FFF, 0xC647CAF800000000},
     {0x3FFF, 0xC647CAF7FFFFFFFF}, {0x3FFF, 0x8000000000000001}},
    {"a dividend one unit below the divisor", Op::kDiv, {0x3FFF, 0xC647CAF7FFFFFFFE},
     {0x3FFF, 0xC647CAF7FFFFFFFF}, {0x3FFE, 0xFFFFFFFFFFFFFFFF}},
    // The overflow threshold.
    {"max + half an ulp: tie, up to infinity", Op::kAdd, kMax, {0x7FBE, 0x8000000000000000},
     kInf},
    {"max + just under half an ulp", Op::kAdd, kMax, {0x7FBD, 0xFFFFFFFFFFFFFFFF}, kMax},
    {"-max - max", Op::kSub, {0xFFFE, 0xFFFFFFFFFFFFFFFF}, kMax, kMinusInf},
    {"2^16383 * 2", Op::kMul, {0x7FFE, 0x8000000000000000}, kTwo, kInf},
    {"max * 1", Op::kMul, kMax, kOne, kMax},
    {"max / 0.5", Op::kDiv, kMax, kHalf, kInf},
    {"-max / 0.5", Op::kDiv, {0xFFFE, 0xFFFFFFFFFFFFFFFF}, kHalf, kMinusInf},
    // Zeros and infinities.
    {"-0 * 5", Op::kMul, kMinusZero, {0x4001, 0xA000000000000000}, kMinusZero},
    {"-1 * 0", Op::kMul, kMinusOne, kZero, kMinusZero},
    {"0 * inf is invalid", Op::kMul, kZero, kInf, kDefaultNan},
    {"-inf * -2", Op::kMul, kMinusInf, {0xC000, 0x8000000000000000}, kInf},
    {"inf - inf is invalid", Op::kAdd, kInf, kMinusInf, kDefaultNan},
    {"inf + inf", Op::kAdd, kInf, kInf, kInf},
    {"1 - inf", Op::kSub, kOne, kInf, kMinusInf},
    {"1 / 0", Op::kDiv, kOne, kZero, kInf},
    {"1 / -0", Op::kDiv, kOne, kMinusZero, kMinusInf},
    {"-tiny / 0", Op::kDiv, kMinusTiny, kZero, kMinusInf},
    {"0 / 0 is invalid", Op::kDiv, kZero, kMinusZero, kDefaultNan},
    {"inf / inf is invalid", Op::kDiv, kInf, kMinusInf, kDefaultNan},
    {"0 / -5", Op::kDiv, kZero, {0xC001, 0xA000000000000000}, kMinusZero},
    {"-1 / inf", Op::kDiv, kMinusOne, kInf, kMinusZero},
    {"inf / 0", Op::kDiv, kInf, kZero, kInf},
    // NaNs: a NaN operand comes back quiet with its own sign; of two, the
    // larger significand (quiet beats signalling), then the positive one.
    {"quiet NaN + 1", Op::kAdd, kQuietNan, kOne, kQuietNan},
    {"signalling NaN * 1 is quietened", Op::kMul, kSignallingNan, kOne, kQuietNan},
    {"1 - negative NaN keeps its sign", Op::kSub, kOne, {0xFFFF, 0x8000000000000001},
     {0xFFFF, 0xC000000000000001}},
    {"inf - NaN", Op::kSub, kInf, kQuietNan, kQuietNan},
    {"0 / NaN", Op::kDiv, kZero, kSignallingNan, kQuietNan},
    {"NaN vs NaN: larger significand", Op::kAdd, {0x7FFF, 0xC000000000000001},
     {0xFFFF, 0xC000000000000005}, {0xFFFF, 0xC000000000000005}},
    {"NaN vs NaN: quiet beats a larger signalling payload", Op::kMul,
     {0x7FFF, 0xBFFFFFFFFFFFFFFF}, {0xFFFF, 0xC000000000000001}, {0xFFFF, 0xC000000000000001}},
    {"NaN vs NaN: two signalling, larger, quietened", Op::kDiv, {0xFFFF, 0x8000000000000001},
     {0x7FFF, 0xBFFFFFFFFFFFFFFF}, {0x7FFF, 0xFFFFFFFFFFFFFFFF}},
    {"NaN vs NaN: equal significands, the positive one", Op::kSub, {0xFFFF, 0xC000000000000001},
     {0x7FFF, 0xC000000000000001}, {0x7FFF, 0xC000000000000001}},
};

// The switch has no default, so a compiler that warns about unhandled enumerators will point here
// when Op gains a new one.
SoftExtended Apply(Op op, SoftExtended a, SoftExtended b) {
  switch (op) {
    case Op::kAdd: return a + b;
    case Op::kSub: return a - b;
    case Op::kMul: return a * b;
    case Op::kDiv: return a / b;
  }
  // Reached only if op holds none of the four enumerators; it gives the function a value to return
  // on that path.
  return {};
}

// EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists each failing
// row.
TEST(SoftExtended, HardCasesOfArithmetic) {
  for (const BinaryCase& c : kBinaryCases) {
    EXPECT_EQ(Show(Apply(c.op, Make(c.a), Make(c.b))), Show(c.expected)) << c.name;
  }
}

// The same operation must give the same result whichever operand is
// written first (the rounding may not depend on which operand is larger),
// and x - y must be x + (-y) wherever no NaN is involved.
TEST(SoftExtended, OperandOrderAndSubtractionAsAddition) {
  for (const BinaryCase& c : kBinaryCases) {
    const SoftExtended a = Make(c.a), b = Make(c.b);
    // Negating a NaN operand flips the sign that the result would inherit: 1 - (negative NaN) is a
    // negative NaN, but 1 + -(negative NaN) is a positive one. Rows whose operands are ordinary
    // but whose result is an invalid-operation NaN, such as 0 * inf, still run.
    if (isnan(a) || isnan(b)) continue;
    if (c.op == Op::kAdd || c.op == Op::kMul) {
      // The row's expectation is reused with b first, so a signed zero must also come out alike:
      // -0 + 0 and 0 + -0 both have to give +0.
      EXPECT_EQ(Show(Apply(c.op, b, a)), Show(c.expected)) << c.name;
    }
    if (c.op == Op::kSub) {
      // Signed zeros make this more than algebra. -0 - 0 becomes -0 + -0 and must stay -0, while 0
      // - 0 becomes 0 + -0 and must give +0.
      EXPECT_EQ(Show(a + -b), Show(c.expected)) << c.name;
    }
  }
}

// A single operand and its root; the same rows are fed to the native square root in the x87
// section.
struct SqrtCase {
  const char* name;
  Bits80 a, expected;
};

// The root halves the exponent, and an odd one leaves a factor of sqrt(2) in the significand. The
// smallest subnormal is 2^-16445, so its root is sqrt(2) * 2^-8223: the exponent word is 16383 -
// 8223 = 0x1FE0 and the significand is the same as in the root of 2. Negative zero is the one
// input with its sign set, NaNs aside, that is not invalid.
const SqrtCase kSqrtCases[] = {
    {"4", {0x4001, 0x8000000000000000}, kTwo},
    {"2", kTwo, {0x3FFF, 0xB504F333F9DE6484}},
    {"3", {0x4000, 0xC000000000000000}, {0x3FFF, 0xDDB3D742C265539E}},
    {"1/4", {0x3FFD, 0x8000000000000000}, kHalf},
    {"smallest subnormal", kTiny, {0x1FE0, 0xB504F333F9DE6484}},
    {"largest finite", kMax, {0x5FFE, 0xFFFFFFFFFFFFFFFF}},
    // Roots a hair beside the midpoint of two Extendeds.
    {"just above a midpoint", {0x4000, 0x818016BB3F44128C}, {0x3FFF, 0xB613C0256383A794}},
    {"just below a midpoint", {0x4000, 0xCE71E9E51C0588C0}, {0x3FFF, 0xE5E41E87AA53E06F}},
    {"-0", kMinusZero, kMinusZero},
    {"+0", kZero, kZero},
    {"+inf", kInf, kInf},
    {"-inf is invalid", kMinusInf, kDefaultNan},
    {"-1 is invalid", kMinusOne, kDefaultNan},
    {"-tiny is invalid", kMinusTiny, kDefaultNan},
    {"signalling NaN is quietened", {0xFFFF, 0x8000000000000001}, {0xFFFF, 0xC000000000000001}},
};

// The two midpoint rows need the exact remainder: a root worked out with only a few spare bits
// looks like a tie there and can round the wrong way.
TEST(SoftExtended, SquareRootIsCorrectlyRounded) {
  for (const SqrtCase& c : kSqrtCases) {
    EXPECT_EQ(Show(sqrt(Make(c.a))), Show(c.expected)) << c.name;
  }
}

// The largest 64-bit significand: its root must stay below 2^64 (no carry
// out of the rounding), for both parities of the exponent.
TEST(SoftExtended, SquareRootOfTheLargestSignificands) {
  // The operand is 4 * (1 - 2^-64), so the root's significand is just under 2^64 - 1/2. That is
  // below the tie and rounds down to 2^64 - 1; rounding it up would overflow 64 bits.
  const SoftExtended odd = sqrt(SoftExtended::FromBits(0x4000, 0xFFFFFFFFFFFFFFFF));   // < 4
  // Here the root lies about 0.35 of a unit below sqrt(2), yet rounds to the same significand as
  // the root of 2 in the table.
  const SoftExtended even = sqrt(SoftExtended::FromBits(0x3FFF, 0xFFFFFFFFFFFFFFFF));  // < 2
  EXPECT_EQ(Show(odd), Show(Bits80{0x3FFF, 0xFFFFFFFFFFFFFFFF}));
  EXPECT_EQ(Show(even), Show(Bits80{0x3FFF, 0xB504F333F9DE6484}));
}

enum class Round { kTrunc, kFloor, kRint };

// One operand with its result under three rounding rules, so that cases where they differ stand
// side by side.
struct RoundCase {
  const char* name;
  Bits80 a;
  // Toward zero, toward minus infinity, and to nearest with ties to even. For -2.5 these are -2,
  // -3 and -2.
  Bits80 trunc, floor, rint;
};

// At exponent word 0x403D the last significand bit is worth 2^(62 - 63) = 0.5, so this is the last
// exponent with a fraction; from 0x403E on, values are already integral. For 2^63 - 0.5, rint
// faces a tie between the odd 2^63 - 1 and the even 2^63, and the carry moves the exponent word to
// 0x403E. Results that vanish keep the operand's sign, so -0.5 truncates to -0.
const RoundCase kRoundCases[] = {
    {"0.5", kHalf, kZero, kZero, kZero},
    {"-0.5", {0xBFFE, 0x8000000000000000}, kMinusZero, kMinusOne, kMinusZero},
    {"0.5 + ulp", {0x3FFE, 0x8000000000000001}, kZero, kZero, kOne},
    {"0.5 - ulp", {0x3FFD, 0xFFFFFFFFFFFFFFFF}, kZero, kZero, kZero},
    {"-0.75", {0xBFFE, 0xC000000000000000}, kMinusZero, kMinusOne, kMinusOne},
    {"1.5", {0x3FFF, 0xC000000000000000}, kOne, kOne, kTwo},
    {"2.5", {0x4000, 0xA000000000000000}, kTwo, kTwo, kTwo},
    {"-2.5", {0xC000, 0xA000000000000000}, {0xC000, 0x8000000000000000},
     {0xC000, 0xC000000000000000}, {0xC000, 0x8000000000000000}},
    {"2^62 + 0.5", {0x403D, 0x8000000000000001}, {0x403D, 0x8000000000000000},
     {0x403D, 0x8000000000000000}, {0x403D, 0x8000000000000000}},
    {"2^62 + 1.5", {0x403D, 0x8000000000000003}, {0x403D, 0x8000000000000002},
     {0x403D, 0x8000000000000002}, {0x403D, 0x8000000000000004}},
    {"2^63 - 0.5", {0x403D, 0xFFFFFFFFFFFFFFFF}, {0x403D, 0xFFFFFFFFFFFFFFFE},
     {0x403D, 0xFFFFFFFFFFFFFFFE}, {0x403E, 0x8000000000000000}},
    {"-(2^63 - 0.5)", {0xC03D, 0xFFFFFFFFFFFFFFFF}, {0xC03D, 0xFFFFFFFFFFFFFFFE},
     {0xC03E, 0x8000000000000000}, {0xC03E, 0x8000000000000000}},
    {"2^63 + 1: already integral", {0x403E, 0x8000000000000001}, {0x403E, 0x8000000000000001},
     {0x403E, 0x8000000000000001}, {0x403E, 0x8000000000000001}},
    {"-2^100", {0xC063, 0x8000000000000000}, {0xC063, 0x8000000000000000},
     {0xC063, 0x8000000000000000}, {0xC063, 0x8000000000000000}},
    {"-tiny", kMinusTiny, kMinusZero, kMinusOne, kMinusZero},
    {"tiny", kTiny, kZero, kZero, kZero},
    {"-0", kMinusZero, kMinusZero, kMinusZero, kMinusZero},
    {"-inf", kMinusInf, kMinusInf, kMinusInf, kMinusInf},
    {"signalling NaN", {0xFFFF, 0x8000000000000001}, {0xFFFF, 0xC000000000000001},
     {0xFFFF, 0xC000000000000001}, {0xFFFF, 0xC000000000000001}},
};

// NaN rows belong here too: a signalling NaN must come back quiet from each of the three
// functions, with its sign kept.
TEST(SoftExtended, TruncFloorRint) {
  for (const RoundCase& c : kRoundCases) {
    const SoftExtended a = Make(c.a);
    EXPECT_EQ(Show(trunc(a)), Show(c.trunc)) << "trunc " << c.name;
    EXPECT_EQ(Show(floor(a)), Show(c.floor)) << "floor " << c.name;
    EXPECT_EQ(Show(rint(a)), Show(c.rint)) << "rint " << c.name;
  }
}

// Conversions to the integer types: each row gives the value and the four
// results (int64, uint64, int32, uint32).
struct ToIntegerCase {
  const char* name;
  Bits80 a;
  // Signed results are stored as two's-complement bit patterns, so -2 is written
  // 0xFFFFFFFFFFFFFFFE. In the unsigned column, inputs of 2^63 or more behave as if 2^63 were
  // subtracted, the rest converted as signed and the top bit flipped. That gives 2^64 - 1 exactly,
  // and 0 for both 2^64 and +inf.
  uint64_t to_int64, to_uint64;
  // The signed 32-bit result is 0x80000000 when the value does not fit. The unsigned one is the
  // low half of to_int64: 5000000000 - 2^32 = 705032704, and 2^63 gives 0.
  uint32_t to_int32, to_uint32;
};

// Truncation comes before the range check, so -2^31 - 0.5 still fits in 32 bits as -2^31. NaN and
// values outside the signed 64-bit range give 0x8000000000000000 in the first column, the same
// bits as a genuine -2^63.
const ToIntegerCase kToIntegerCases[] = {
    {"-2.5", {0xC000, 0xA000000000000000}, 0xFFFFFFFFFFFFFFFE, 0xFFFFFFFFFFFFFFFE, 0xFFFFFFFE,
     0xFFFFFFFE},
    {"0.999", {0x3FFE, 0xFFFFFFFFFFFFFFFF}, 0, 0, 0, 0},
    {"-0.5", {0xBFFE, 0x8000000000000000}, 0, 0, 0, 0},
    {"2^31", {0x401E, 0x8000000000000000}, 0x80000000, 0x80000000, 0x80000000, 0x80000000},
    {"-2^31 - 0.5", {0xC01E, 0x8000000080000000}, 0xFFFFFFFF80000000, 0xFFFFFFFF80000000,
     0x80000000, 0x80000000},
    {"2^31 - 0.5", {0x401D, 0xFFFFFFFF00000000}, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
    {"2^32", {0x401F, 0x8000000000000000}, 0x100000000, 0x100000000, 0x80000000, 0},
    {"5e9", {0x401F, 0x9502F90000000000}, 5000000000, 5000000000, 0x80000000, 705032704},
    {"2^63 - 1", {0x403D, 0xFFFFFFFFFFFFFFFE}, 0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF, 0x80000000,
     0xFFFFFFFF},
    {"2^63 - 3", {0x403D, 0xFFFFFFFFFFFFFFFA}, 0x7FFFFFFFFFFFFFFD, 0x7FFFFFFFFFFFFFFD, 0x80000000,
     0xFFFFFFFD},
    {"2^63", {0x403E, 0x8000000000000000}, 0x8000000000000000, 0x8000000000000000, 0x80000000, 0},
    {"-2^63", {0xC03E, 0x8000000000000000}, 0x8000000000000000, 0x8000000000000000, 0x80000000,
     0},
    {"-(2^63 + 1)", {0xC03E, 0x8000000000000001}, 0x8000000000000000, 0x8000000000000000,
     0x80000000, 0},
    {"2^64 - 1", {0x403E, 0xFFFFFFFFFFFFFFFF}, 0x8000000000000000, 0xFFFFFFFFFFFFFFFF, 0x80000000,
     0},
    {"2^64", {0x403F, 0x8000000000000000}, 0x8000000000000000, 0, 0x80000000, 0},
    {"-1", kMinusOne, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {"+inf", kInf, 0x8000000000000000, 0, 0x80000000, 0},
    {"-inf", kMinusInf, 0x8000000000000000, 0x8000000000000000, 0x80000000, 0},
    {"NaN", kQuietNan, 0x8000000000000000, 0x8000000000000000, 0x80000000, 0},
    {"-tiny", kMinusTiny, 0, 0, 0, 0},
};

TEST(SoftExtended, ConversionsToIntegersTruncate) {
  for (const ToIntegerCase& c : kToIntegerCases) {
    const SoftExtended a = Make(c.a);
    // Going through the signed type first selects the signed conversion; the outer cast only turns
    // its result into the bit pattern stored in the table.
    EXPECT_EQ(static_cast<uint64_t>(static_cast<long long>(a)), c.to_int64) << c.name;
    EXPECT_EQ(static_cast<unsigned long long>(a), c.to_uint64) << c.name;
    // The same two steps at 32 bits. Casting straight to uint32_t would test the unsigned
    // conversion instead, which differs for 5e9.
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int>(a)), c.to_int32) << c.name;
    EXPECT_EQ(static_cast<unsigned>(a), c.to_uint32) << c.name;
  }
}

struct ToDoubleCase {
  const char* name;
  Bits80 a;
  // Raw bits of the double, since comparing doubles would hide the sign of a zero and could not
  // match a NaN.
  uint64_t expected;
};

// A normal double keeps 53 of the 64 significand bits, so 11 are dropped and 0x400 is exactly half
// a unit. An ending of 0x400 drops to the even neighbour, while 0xC00 is a tie above an odd bit
// and goes up. Subnormal results keep fewer bits and must be rounded once, at their final
// position: 2^-1075 (1 + 2^-63) gives 1, but rounding to 53 bits first would leave a bare tie that
// goes to 0. NaN payloads shift right by 11, so 0x800 becomes 1.
const ToDoubleCase kToDoubleCases[] = {
    {"0.1", {0x3FFB, 0xCCCCCCCCCCCCCCCD}, 0x3FB999999999999A},
    {"1 + 2^-53: tie, stays even", {0x3FFF, 0x8000000000000400}, 0x3FF0000000000000},
    {"1 + 3 2^-53: tie, goes up", {0x3FFF, 0x8000000000000C00}, 0x3FF0000000000002},
    {"1 + 2^-53 + 2^-63: sticky, up", {0x3FFF, 0x8000000000000401}, 0x3FF0000000000001},
    {"2 - 2^-63: carries into the exponent", {0x3FFF, 0xFFFFFFFFFFFFFFFF}, 0x4000000000000000},
    {"largest double", {0x43FE, 0xFFFFFFFFFFFFF800}, 0x7FEFFFFFFFFFFFFF},
    {"largest double + half ulp: tie, to infinity", {0x43FE, 0xFFFFFFFFFFFFFC00},
     0x7FF0000000000000},
    {"just below that", {0x43FE, 0xFFFFFFFFFFFFFBFF}, 0x7FEFFFFFFFFFFFFF},
    {"-2^1024", {0xC3FF, 0x8000000000000000}, 0xFFF0000000000000},
    {"2^-1075: tie, to zero", {0x3BCC, 0x8000000000000000}, 0},
    {"-2^-1075: tie, to -0", {0xBBCC, 0x8000000000000000}, 0x8000000000000000},
    {"2^-1075 (1 + 2^-63): sticky, up", {0x3BCC, 0x8000000000000001}, 1},
    {"3 2^-1075: tie, to 2", {0x3BCD, 0xC000000000000000}, 2},
    {"2^-1022 - 2^-1076: up to the smallest normal", {0x3C00, 0xFFFFFFFFFFFFFC00},
     0x0010000000000000},
    {"smallest subnormal Extended", kTiny, 0},
    {"-inf", kMinusInf, 0xFFF0000000000000},
    {"signalling NaN", {0xFFFF, 0x8000000000000001}, 0xFFF8000000000000},
    {"NaN payload", {0x7FFF, 0xC000000000000800}, 0x7FF8000000000001},
};

TEST(SoftExtended, ConversionToDoubleRoundsToNearestEven) {
  for (const ToDoubleCase& c : kToDoubleCases) {
    const double d = static_cast<double>(Make(c.a));
    uint64_t bits = 0;
    // Copying the bytes reads the representation without breaking the aliasing rules that a
    // pointer cast would.
    std::memcpy(&bits, &d, sizeof bits);
    EXPECT_EQ(bits, c.expected) << c.name;
  }
}

struct FromDoubleCase {
  const char* name;
  // The input is given as bits so that rows can name a signalling NaN, -0 and subnormals directly.
  uint64_t double_bits;
  Bits80 expected;
};

// Widening shifts the 53-bit significand left by 11 and rounds nothing, so 0.1 ends in D000 here
// and is not the nearest Extended to 0.1, which ends in CCCD. Subnormal doubles become normal:
// bits 1 is 2^-1074, whose exponent word is 16383 - 1074 = 0x3BCD.
const FromDoubleCase kFromDoubleCases[] = {
    {"0.1", 0x3FB999999999999A, {0x3FFB, 0xCCCCCCCCCCCCD000}},
    {"-0", 0x8000000000000000, kMinusZero},
    {"smallest subnormal double", 1, {0x3BCD, 0x8000000000000000}},
    {"largest subnormal double", 0x000FFFFFFFFFFFFF, {0x3C00, 0xFFFFFFFFFFFFF000}},
    {"largest double", 0x7FEFFFFFFFFFFFFF, {0x43FE, 0xFFFFFFFFFFFFF800}},
    {"-inf", 0xFFF0000000000000, kMinusInf},
    {"signalling NaN comes in quiet", 0x7FF0000000000001, {0x7FFF, 0xC000000000000800}},
    {"negative quiet NaN", 0xFFF8000000000000, {0xFFFF, 0xC000000000000000}},
};

TEST(SoftExtended, ConversionFromDoubleIsExact) {
  for (const FromDoubleCase& c : kFromDoubleCases) {
    double d = 0;
    std::memcpy(&d, &c.double_bits, sizeof d);
    EXPECT_EQ(Show(SoftExtended(d)), Show(c.expected)) << c.name;
  }
}

// A 64-bit significand holds the magnitude of each 64-bit integer, so nothing is rounded.
// INT64_MAX has 63 one bits and is shifted up by one, hence the ending FE with exponent word
// 0x403D.
TEST(SoftExtended, ConversionFromIntegersIsExact) {
  // The magnitude 2^63 has no positive int64_t counterpart, so this input breaks a conversion that
  // negates in the signed type.
  EXPECT_EQ(Show(SoftExtended(INT64_MIN)), Show(Bits80{0xC03E, 0x8000000000000000}));
  EXPECT_EQ(Show(SoftExtended(INT64_MAX)), Show(Bits80{0x403D, 0xFFFFFFFFFFFFFFFE}));
  EXPECT_EQ(Show(SoftExtended(UINT64_MAX)), Show(Bits80{0x403E, 0xFFFFFFFFFFFFFFFF}));
  // Zero has no leading bit to normalise on, and must come out with exponent field 0 and a clear
  // sign.
  EXPECT_EQ(Show(SoftExtended(0)), Show(kZero));
  EXPECT_EQ(Show(SoftExtended(-1)), Show(kMinusOne));
  // The suffixes here and on the next value pick unsigned and long, types distinct from int, so
  // construction from them must compile as well as give the right bits.
  EXPECT_EQ(Show(SoftExtended(5u)), Show(Bits80{0x4001, 0xA000000000000000}));
  EXPECT_EQ(Show(SoftExtended(-6L)), Show(Bits80{0xC001, 0xC000000000000000}));
}

// Comparisons: NaN unordered, zeros equal whatever their signs, subnormals
// below normals, negatives reversed.
TEST(SoftExtended, Comparisons) {
  struct Case {
    const char* name;
    Bits80 a, b;
    // At most one of these is true in a row; with none set, a would be the greater.
    bool less, equal, unordered;
  };
  const Case cases[] = {
      {"+0 vs -0", kZero, kMinusZero, false, true, false},
      {"-tiny vs +0", kMinusTiny, kZero, true, false, false},
      {"largest subnormal vs smallest normal", kLargestSubnormal, kMinNormal, true, false, false},
      {"-smallest normal vs -largest subnormal", {0x8001, 0x8000000000000000},
       {0x8000, 0x7FFFFFFFFFFFFFFF}, true, false, false},
      {"-2 vs -1", {0xC000, 0x8000000000000000}, kMinusOne, true, false, false},
      {"1 vs 1 + ulp", kOne, {0x3FFF, 0x8000000000000001}, true, false, false},
      {"max vs inf", kMax, kInf, true, false, false},
      {"-inf vs -max", kMinusInf, {0xFFFE, 0xFFFFFFFFFFFFFFFF}, true, false, false},
      {"NaN vs NaN (same bits)", kQuietNan, kQuietNan, false, false, true},
      {"NaN vs 1", kQuietNan, kOne, false, false, true},
      {"-inf vs NaN", kMinusInf, {0xFFFF, 0xC000000000000000}, false, false, true},
  };
  for (const Case& c : cases) {
    const SoftExtended a = Make(c.a), b = Make(c.b);
    // Derived rather than stored, so a row cannot contradict itself.
    const bool greater = !c.less && !c.equal && !c.unordered;
    EXPECT_EQ(a < b, c.less) << c.name;
    EXPECT_EQ(a == b, c.equal) << c.name;
    // An unordered pair counts as different, so a NaN is != even to its own bits.
    EXPECT_EQ(a != b, !c.equal) << c.name;
    // This cannot be written as !(a > b): with a NaN operand both <= and > must be false.
    EXPECT_EQ(a <= b, c.less || c.equal) << c.name;
    EXPECT_EQ(a > b, greater) << c.name;
    EXPECT_EQ(a >= b, greater || c.equal) << c.name;
    EXPECT_EQ(b < a, greater) << c.name;
    // Swapping the operands makes the rows marked less demand a true answer from >, for instance
    // inf > max.
    EXPECT_EQ(b > a, c.less) << c.name;
  }
}

TEST(SoftExtended, ClassificationAndSign) {
  EXPECT_TRUE(isnan(Make(kSignallingNan)));
  EXPECT_TRUE(isnan(Make(kDefaultNan)));
  // Infinity and NaN share the exponent field 0x7FFF, and only the significand bits below the
  // leading one tell them apart.
  EXPECT_FALSE(isnan(Make(kInf)));
  EXPECT_TRUE(isinf(Make(kMinusInf)));
  EXPECT_FALSE(isinf(Make(kQuietNan)));
  // The largest finite value has field 0x7FFE, one below the field of infinities and NaNs.
  EXPECT_FALSE(isinf(Make(kMax)));
  EXPECT_TRUE(isfinite(Make(kMax)));
  EXPECT_TRUE(isfinite(Make(kMinusTiny)));
  EXPECT_FALSE(isfinite(Make(kInf)));
  EXPECT_FALSE(isfinite(Make(kQuietNan)));
  EXPECT_TRUE(signbit(Make(kMinusZero)));
  EXPECT_FALSE(signbit(Make(kZero)));
  // The NaN produced by invalid operations has its sign set, as in its exponent word 0xFFFF.
  EXPECT_TRUE(signbit(Make(kDefaultNan)));
  // fabs and negation touch the sign alone, even of a signalling NaN.
  EXPECT_EQ(Show(fabs(SoftExtended::FromBits(0xFFFF, 0x8000000000000001))), Show(kSignallingNan));
  EXPECT_EQ(Show(-Make(kSignallingNan)), Show(Bits80{0xFFFF, 0x8000000000000001}));
  // Negation cannot be computed as 0 - x, since 0 - 0 is +0 under this rounding.
  EXPECT_EQ(Show(-Make(kZero)), Show(kMinusZero));
  // Mixes int and double right-hand sides with the compound operators: 1 + 2 = 3, times 10 is 30,
  // less 0.5 is 29.5, and a quarter of that is 7.375. That is 1.84375 * 4, so the significand
  // begins with 0xEC.
  SoftExtended x = 1;
  x += 2;
  x *= 10;
  x -= 0.5;
  x /= 4;
  EXPECT_EQ(Show(x), Show(Bits80{0x4001, 0xEC00000000000000}));  // 7.375
}

// Constants can be computed by the compiler.
static_assert(SoftExtended(1) / 3 == SoftExtended::FromBits(0x3FFD, 0xAAAAAAAAAAAAAAAB));
// The double nearest 0.1, times 10, is 1 + 2^-54 exactly.
static_assert(SoftExtended(0.1) * 10 == SoftExtended::FromBits(0x3FFF, 0x8000000000000200));
// Compiles only if construction from double and conversion to integer are both usable in constant
// expressions. Truncation goes toward zero, where floor would give -8.
static_assert(static_cast<long long>(SoftExtended(-7.9)) == -7);
// 2.5 is a tie that goes to the even 2, and floor moves a negative value away from zero.
static_assert(rint(SoftExtended(2.5)) == 2 && floor(SoftExtended(-2.5)) == -3);

#if defined(__x86_64__) || defined(__i386__)
// ---- The x87 reference (x86 only) ---------------------------------------
// Every row of the tables again, with the x87 unit's own result as the
// expectation. This is the one place here that uses long double.
namespace x87 {

using Native = long double;

// On x86 a long double holds the significand in its first 8 bytes and the sign and exponent in the
// next 2; the rest of its storage is padding. Copying the bytes carries the bits over with no
// arithmetic, so a signalling NaN reaches the tested operation still signalling.
Native ToNative(SoftExtended v) {
  Native x = 0;
  const uint64_t m = v.significand();
  const uint16_t se = v.sign_exponent();
  std::memcpy(&x, &m, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &se, 2);
  return x;
}

// The inverse of ToNative. It reads just the 10 meaningful bytes, because the padding after them
// has no dependable content.
SoftExtended FromNative(Native x) {
  uint64_t m = 0;
  uint16_t se = 0;
  std::memcpy(&m, &x, 8);
  std::memcpy(&se, reinterpret_cast<const char*>(&x) + 8, 2);
  return SoftExtended::FromBits(se, m);
}

SoftExtended ApplyNative(Op op, SoftExtended a, SoftExtended b) {
  // Volatile operands stop the compiler from folding the operation into a constant, so the result
  // comes from running it on the processor.
  volatile Native x = ToNative(a), y = ToNative(b);
  switch (op) {
    case Op::kAdd: return FromNative(x + y);
    case Op::kSub: return FromNative(x - y);
    case Op::kMul: return FromNative(x * y);
    case Op::kDiv: return FromNative(x / y);
  }
  return {};
}

// Compares the native results with the tables' expectations, not with SoftExtended. A failure here
// therefore points at a row or at the unit's settings, while a failure only in the portable tests
// points at the software arithmetic.
TEST(SoftExtendedAgainstX87, TablesMatchTheHardware) {
  for (const BinaryCase& c : kBinaryCases) {
    EXPECT_EQ(Show(ApplyNative(c.op, Make(c.a), Make(c.b))), Show(c.expected)) << c.name;
  }
  for (const SqrtCase& c : kSqrtCases) {
    volatile Native x = ToNative(Make(c.a));
    EXPECT_EQ(Show(FromNative(__builtin_sqrtl(x))), Show(c.expected)) << "sqrt " << c.name;
  }
  for (const RoundCase& c : kRoundCases) {
    volatile Native x = ToNative(Make(c.a));
    EXPECT_EQ(Show(FromNative(__builtin_truncl(x))), Show(c.trunc)) << "trunc " << c.name;
    EXPECT_EQ(Show(FromNative(__builtin_floorl(x))), Show(c.floor)) << "floor " << c.name;
    // Unlike trunc and floor, rint follows the current rounding mode, so these rows rely on the
    // default of nearest with ties to even.
    EXPECT_EQ(Show(FromNative(__builtin_rintl(x))), Show(c.rint)) << "rint " << c.name;
  }
  for (const ToIntegerCase& c : kToIntegerCases) {
    volatile Native x = ToNative(Make(c.a));
    // For inputs that do not fit, the expected number is what the conversion instruction leaves
    // behind, so the volatile read matters here too: a constant folded by the compiler could
    // differ.
    EXPECT_EQ(static_cast<uint64_t>(static_cast<long long>(x)), c.to_int64) << c.name;
    EXPECT_EQ(static_cast<unsigned long long>(x), c.to_uint64) << c.name;
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int>(x)), c.to_int32) << c.name;
    EXPECT_EQ(static_cast<unsigned>(x), c.to_uint32) << c.name;
  }
  for (const ToDoubleCase& c : kToDoubleCases) {
    volatile Native x = ToNative(Make(c.a));
    // The value is rounded directly from the 64-bit significand to the double's precision, which
    // is the single rounding that the subnormal rows depend on.
    const double d = static_cast<double>(x);
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    EXPECT_EQ(bits, c.expected) << c.name;
  }
  for (const FromDoubleCase& c : kFromDoubleCases) {
    volatile double d = 0;
    std::memcpy(const_cast<double*>(&d), &c.double_bits, sizeof(double));
    // Widening a signalling NaN quietens it: double bits 0x7FF0000000000001 have payload 1, which
    // moves up 11 bits to 0x800 and gains the quiet bit, giving 0xC000000000000800.
    EXPECT_EQ(Show(FromNative(static_cast<Native>(d))), Show(c.expected)) << c.name;
  }
}

}  // namespace x87
#endif

}  // namespace
}  // namespace teku
