// Tests of the exponential, logarithm, root and power words.
//
// Expected values were worked out independently of teku: exact rational
// arithmetic for the four operations and 600-bit ln, exp and sqrt, each step
// rounded once to the 64-bit significand, in the order the words take them.
#include "operations/exp_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "text/output.h"
#include "test_util.h"
#include "values/extended.h"
#include "values/run_state.h"
#include "values/stack_words.h"

namespace teku {
namespace {

using testing::Arg;
using testing::Bits;
using testing::Hex;
using testing::kOutOfRange;
using testing::kStackEmpty;
using testing::Shown;

TEST(ExpLog, Exponential) {
  testing::ExpectArgs({
      {"0 指数", Shown("1")},
      {"-0 指数", Shown("1")},
      {"1 指数", Shown("2.71828182846")},
      // exp(1) lies two units in the last place above the stored e.
      {"1 指数 自然対数の底 ひく", Shown(" 4.336808690E-0019")},
      {"-1 指数", Shown("0.36787944117")},
      {"11356 指数", Shown(" 7.049145800E+4931")},
      // Beyond the range: the true value is too, so no value at all.
      {"11357 指数", kOutOfRange},
      {"20000 指数", kOutOfRange},
      // Far below the range the exponential is simply 0.
      {"-20000 指数", Shown(" 0.000000000E+0000")},
      {"指数", kStackEmpty},
  });
}

TEST(ExpLog, SquareRoot) {
  testing::ExpectArgs({
      {"9 平方根", Shown("3")},
      {"2 平方根", Shown("1.41421356237")},
      {"0 平方根", Shown(" 0.000000000E+0000")},
      // -0 is not below 0, and its square root keeps the sign.
      {"-0 平方根", Shown("-0.000000000E+0000")},
      {"-4 平方根", kOutOfRange},
      {"-1E-4000 平方根", kOutOfRange},
      {"-4 平方根 5", kOutOfRange},
  });
}

TEST(ExpLog, Power) {
  testing::ExpectArgs({
      {"2 3 乗", Shown("8")},
      {"4 0.5 乗", Shown("2")},
      {"2 -1 乗", Shown("0.50000000000")},
      {"5 0 乗", Shown("1")},
      // Through ln and exp a whole power can miss the whole number by a unit
      // in the last place: 1024 + 2^-53 and 9 - 2^-60.
      {"2 10 乗", Shown("1024.00000000000")},
      {"2 10 乗 1024 ひく", Shown(" 1.110223025E-0016")},
      {"3 ２乗", Shown("9.00000000000")},
      {"3 ２乗 9 ひく", Shown("-8.673617380E-0019")},
      {"10 3 乗", Shown("1000.00000000000")},
      {"3 3 乗", Shown("27.00000000000")},
      // The base must be positive even where the power exists.
      {"0 3 乗", kOutOfRange},
      {"-0 2 乗", kOutOfRange},
      {"-2 3 乗", kOutOfRange},
      {"-3 ２乗", kOutOfRange},
      {"1E-4000 2 乗", Shown(" 0.000000000E+0000")},
      {"10 4000 乗", Shown(" 1.000000000E+4000")},
      {"10 -5000 乗", Shown(" 0.000000000E+0000")},
      {"10 5000 乗", kOutOfRange},
      {"3 乗", kStackEmpty},
      {"乗", kStackEmpty},
  });
}

TEST(ExpLog, Root) {
  testing::ExpectArgs({
      {"8 3 乗根", Shown("2")},
      {"9 2 乗根", Shown("3")},
      {"8 -3 乗根", Shown("0.50000000000")},
      {"2 0.5 乗根", Shown("4")},
      {"10 3 乗根", Shown("2.15443469003")},
      {"-8 3 乗根", kOutOfRange},
      {"0 2 乗根", kOutOfRange},
      {"-0 2 乗根", kOutOfRange},
      // The base is tested before the reciprocal of the index is formed.
      {"0 0 乗根", kOutOfRange},
      // An index of 0 leaves 1 ÷ 0 without a value, and the root with it.
      {"8 0 乗根", kOutOfRange},
      {"8 -0 乗根", kOutOfRange},
      // A tiny index: the exponent overflows; the true root is beyond the
      // range for a base above 1, 0 below 1, and 1 for the base 1 even where
      // 1 ÷ y itself overflows.
      {"2 1E-4000 乗根", kOutOfRange},
      {"0.5 1E-4000 乗根", Shown(" 0.000000000E+0000")},
      {"1 1E-4940 乗根", Shown("1")},
      {"8 乗根", kStackEmpty},
  });
}

TEST(ExpLog, Logarithms) {
  testing::ExpectArgs({
      {"1 自然対数", Shown(" 0.000000000E+0000")},
      {"2 自然対数", Shown("0.69314718056")},
      {"1E-4950 自然対数", Shown("-1.139770677E+0004")},
      {"0 自然対数", kOutOfRange},
      {"-0 自然対数", kOutOfRange},
      {"-1 自然対数", kOutOfRange},
      // The stored e lies below e: its logarithm is 1 - 2^-63.
      {"自然対数の底 自然対数", Shown("1.00000000000")},
      {"自然対数の底 自然対数 1 ひく", Shown("-1.084202172E-0019")},

      {"100 常用対数", Shown("2")},
      {"1000 常用対数", Shown("3")},
      {"0.001 常用対数", Shown("-3.000000000E+0000")},
      {"3 常用対数", Shown("0.47712125472")},
      {"1E-4950 常用対数", Shown("-4.949961157E+0003")},
      {"0 常用対数", kOutOfRange},
      {"-0 常用対数", kOutOfRange},

      {"8 2 対数", Shown("3")},
      {"2 8 対数", Shown("0.33333333333")},
      {"3 2 対数", Shown("1.58496250072")},
      {"2 1.0000000000000000002 対数", Shown(" 3.196577161E+0018")},
      {"8 0 対数", kOutOfRange},
      {"8 -0 対数", kOutOfRange},
      {"8 -2 対数", kOutOfRange},
      {"0 2 対数", kOutOfRange},
      // The base 1 passes its guard; then the number 0 fails.
      {"0 1 対数", kOutOfRange},
      // ln 1 = 0: the quotient has no value and neither has the logarithm.
      {"8 1 対数", kOutOfRange},
      {"1 1 対数", kOutOfRange},
      // One report when both guards would fail.
      {"-1 -1 対数", kOutOfRange},
      {"8 対数", kStackEmpty},
  });
}

// Where the display hides the last bits: each result is a fixed chain of
// correctly rounded steps, and differs from the true function here.
TEST(ExpLog, LastBits) {
  struct {
    const char* what;
    void (*word)(RunState&);
    std::initializer_list<Extended> operands;
    const char* bits;
  } cases[] = {
      {"exp 1", Exponential, {1}, "4000:ADF85458A2BB4A9B"},
      {"2^10", Power, {2, 10}, "4009:8000000000000001"},
      {"3^2", Power, {3, 2}, "4002:8FFFFFFFFFFFFFFF"},
      {"3^0.5", Power, {3, 0.5}, "3FFF:DDB3D742C265539D"},
      {"7^1.5", Power, {7, 1.5}, "4003:94297DA4C4CE6403"},
      // The root raises to the rounded 1/3; exp(ln 10 / 3) ends in ...54.
      {"10^(1/3)", Root, {10, 3}, "4000:89E24209C3827655"},
      {"7^(1/3)", Root, {7, 3}, "3FFF:F4DAEDD2C0C4EDDF"},
      {"8^(1/3)", Root, {8, 3}, "4000:8000000000000000"},
      {"ln e constant", NaturalLog, {FromBits(0x4000, 0xADF85458A2BB4A99)}, "3FFE:FFFFFFFFFFFFFFFE"},
      {"log10 100", CommonLog, {100}, "4000:8000000000000000"},
      {"log10 3", CommonLog, {3}, "3FFD:F4493CB27EAFE845"},
      {"log_2 3", Logarithm, {3, 2}, "3FFF:CAE00D1CFDEB43CF"},
      {"log_7 5", Logarithm, {5, 7}, "3FFE:D3BC01398BD47DF2"},
      {"sqrt -0", SquareRoot, {-0.0}, "8000:0000000000000000"},
      {"0.5^(1/1e-4000)", Root, {0.5, testing::Decimal("1E-4000")}, "0000:0000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(c.word, c.operands), c.bits) << c.what;
}

// Every guard compares with exactly 0: the smallest values on either side.
TEST(ExpLog, Bounds) {
  const Extended tiny = NextAfter(0.0, 1.0);  // 2^-16445
  struct {
    const char* what;
    void (*word)(RunState&);
    std::initializer_list<Extended> operands;
    const char* bits;
  } cases[] = {
      {"sqrt", SquareRoot, {tiny}, "1FE0:B504F333F9DE6484"},
      {"sqrt", SquareRoot, {-tiny}, "-"},
      {"ln", NaturalLog, {tiny}, "C00C:B21B38B6AA03736C"},
      {"ln", NaturalLog, {-tiny}, "-"},
      {"log10", CommonLog, {tiny}, "C00B:9AB38198428FF9D1"},
      {"log10", CommonLog, {-tiny}, "-"},
      {"pow", Power, {tiny, 1}, "0000:0000000000000001"},
      {"pow", Power, {-tiny, 1}, "-"},
      {"root", Root, {tiny, 1}, "0000:0000000000000001"},
      {"root", Root, {-tiny, 1}, "-"},
      // ln(2^-16445) / ln 2 is exactly -16445.
      {"log_2", Logarithm, {tiny, 2}, "C00D:807A000000000000"},
      {"log_tiny", Logarithm, {2, tiny}, "BFF0:FF0CE7B3293CB226"},
      {"log_tiny", Logarithm, {2, -tiny}, "-"},
      {"log_2", Logarithm, {-tiny, 2}, "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(c.word, c.operands), c.bits) << c.what;
}

}  // namespace
}  // namespace teku
