// Tests of permutations, combinations, the factorial and the remainder.
// Expected values were worked out independently: the running products and
// quotients rounded to a 64-bit significand in exact rational arithmetic,
// compared with the exact integers, and ln and exp evaluated at 400 bits and
// rounded once.
#include "operations/combinatorial.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "test_util.h"

namespace teku {
namespace {

using testing::Arg;
using testing::Bits;
using testing::Hex;
using testing::kOutOfRange;
using testing::kStackEmpty;
using testing::Shown;


TEST(Combinatorial, Permutations) {
  testing::ExpectArgs({
      {"5 2 順列", Shown("20")},
      {"3 3 順列", Shown("6")},
      {"2.9 1 順列", Shown("2")},
      {"2 3 順列", kOutOfRange},
      {"5 0 順列", kOutOfRange},
      {"5 0.9 順列", kOutOfRange},
      {"5 -1 順列", kOutOfRange},
      {"0.5 1 順列", kOutOfRange},
      {"-3 2 順列", kOutOfRange},
      {"5 順列", kStackEmpty},
      // The 32-bit limits: truncation first, then the range.
      {"2147483647.9 1 順列", Shown("2147483647")},
      {"2147483647 2 順列", Shown(" 4.611686012E+0018")},
      {"2147483648 1 順列", kOutOfRange},
      {"-2147483648 1 順列", kOutOfRange},
      {"4294967298 1 順列", kOutOfRange},  // not 2 by wrapping around
      {"5 4294967298 順列", kOutOfRange},
      // 1754! is the last product in the range.
      {"1754 1754 順列", Shown(" 1.979261890E+4930")},
      {"1755 1755 順列", kOutOfRange},
      {"2147483647 2147483647 順列", kOutOfRange},
  });
}

TEST(Combinatorial, RepeatedPermutations) {
  testing::ExpectArgs({
      {"4 2 重複順列", Shown("16")},
      {"5 3 重複順列", Shown("125")},
      {"1 1 重複順列", Shown("1")},
      // exp(2 × ln 3) is one unit in the last place below 9.
      {"3 2 重複順列", Shown("9.00000000000")},
      {"2147483647.9 1 重複順列", Shown("2147483647.00000000000")},
      {"2 3 重複順列", kOutOfRange},
      {"2 0 重複順列", kOutOfRange},
      {"0 0 重複順列", kOutOfRange},
      {"-2 1 重複順列", kOutOfRange},
      {"2147483648 1 重複順列", kOutOfRange},
      // r × ln n is in the range below about 11356.52.
      {"2000 1490 重複順列", Shown(" 3.425259972E+4918")},
      {"2000 1500 重複順列", kOutOfRange},
      {"2147483647 2147483647 重複順列", kOutOfRange},
      {"3 重複順列", kStackEmpty},
  });
}

TEST(Combinatorial, Combinations) {
  testing::ExpectArgs({
      {"5 2 組み合わせ", Shown("10")},
      {"5 2 組合せ", Shown("10")},
      {"7 3 組み合わせ", Shown("35")},
      {"5 1 組み合わせ", Shown("5")},
      {"4 4 組み合わせ", Shown("1")},
      // The running value is not always whole.
      {"8 3 組み合わせ", Shown("56.00000000000")},
      {"9 5 組み合わせ", Shown("126.00000000000")},
      {"60 30 組み合わせ", Shown("118264581564861424.00000000000")},
      {"3 4 組み合わせ", kOutOfRange},
      {"5 0 組み合わせ", kOutOfRange},
      {"5 -2 組み合わせ", kOutOfRange},
      {"0 0 組み合わせ", kOutOfRange},
      {"2147483647 1 組み合わせ", Shown("2147483647")},
      {"2147483647.9 2 組み合わせ", Shown(" 2.305843006E+0018")},
      {"2147483648 1 組み合わせ", kOutOfRange},
      {"7 4294967299 組み合わせ", kOutOfRange},
      // C(16391, 8195) is the last of the central ones in the range.
      {"16391 8195 組み合わせ", Shown(" 9.490222475E+4931")},
      {"16392 8196 組み合わせ", kOutOfRange},
      {"組み合わせ", kStackEmpty},
  });
}

TEST(Combinatorial, RepeatedCombinations) {
  testing::ExpectArgs({
      {"3 2 重複組み合わせ", Shown("6")},
      {"3 2 重複組合せ", Shown("6")},
      // (2.5 + 2.5) − 1 = 4 is truncated after the sum.
      {"2.5 2.5 重複組み合わせ", Shown("6")},
      {"1 3 重複組み合わせ", Shown("1")},
      {"0 3 重複組み合わせ", kOutOfRange},
      {"3 0.5 重複組み合わせ", kOutOfRange},
      {"2147483647 1 重複組み合わせ", Shown("2147483647")},
      {"2147483646.5 1.5 重複組み合わせ", Shown("2147483647")},
      {"2147483647 2 重複組み合わせ", kOutOfRange},  // 2147483648 kinds
      {"1E+4932 1E+4932 重複組み合わせ", kOutOfRange},
      {"3 重複組合せ", kStackEmpty},
  });
}

TEST(Combinatorial, Factorial) {
  testing::ExpectArgs({
      {"5 階乗", Shown("120")},
      {"1 階乗", Shown("1")},
      {"1.99 階乗", Shown("1")},
      {"3.7 階乗", Shown("6")},
      {"20 階乗", Shown(" 2.432902008E+0018")},
      {"170 階乗", Shown(" 7.257415615E+0306")},
      {"1754 階乗", Shown(" 1.979261890E+4930")},
      {"1755 階乗", kOutOfRange},
      {"2147483647 階乗", kOutOfRange},
      {"2147483647.9 階乗", kOutOfRange},
      {"2147483648 階乗", kOutOfRange},
      {"0 階乗", kOutOfRange},
      {"-0 階乗", kOutOfRange},
      {"0.5 階乗", kOutOfRange},
      {"-3 階乗", kOutOfRange},
      {"階乗", kStackEmpty},
  });
}

TEST(Combinatorial, Remainder) {
  testing::ExpectArgs({
      {"7 3 余り", Shown("1")},
      {"6 3 あまり", Shown(" 0.000000000E+0000")},
      {"3 7 余剰", Shown("3")},
      {"7.9 3.9 余り", Shown("1")},
      {"7 0.5 余り", kOutOfRange},
      {"-7 3 余り", kOutOfRange},
      {"7 -3 余り", kOutOfRange},
      {"2147483647 2147483646 余り", Shown("1")},
      {"2147483647.9 10 余り", Shown("7")},
      {"2147483647 2147483647 余り", Shown(" 0.000000000E+0000")},
      {"2147483648 3 余り", kOutOfRange},
      {"-2147483648 3 余り", kOutOfRange},
      {"7 2147483648 余り", kOutOfRange},  // not 7 from a wider integer
      {"7 4294967299 余り", kOutOfRange},  // not 1 by wrapping around
      {"3 余り", kStackEmpty},
  });
}

// Bits the display hides: the order of the products and quotients decides
// the last ones.
TEST(Combinatorial, LastBits) {
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  struct {
    const char* name;
    std::optional<Extended> v;
    const char* bits;
  } cases[] = {
      {"8 3 組み合わせ", Combinations(run, 8, 3), "4004:E000000000000001"},   // 56 + ulp
      {"9 5 組み合わせ", Combinations(run, 9, 5), "4005:FBFFFFFFFFFFFFFF"},   // 126 − ulp
      {"7 3 組み合わせ", Combinations(run, 7, 3), "4004:8C00000000000000"},   // 35
      {"60 30 組み合わせ", Combinations(run, 60, 30), "4037:D2148152D785F7FD"},
      {"3 2 重複順列", RepeatedPermutations(run, 3, 2), "4002:8FFFFFFFFFFFFFFF"},  // 9 − ulp
      {"4 2 重複順列", RepeatedPermutations(run, 4, 2), "4003:8000000000000000"},  // 16
      {"5 3 重複順列", RepeatedPermutations(run, 5, 3), "4005:FA00000000000000"},  // 125
      {"20 階乗", Factorial(run, 20), "403C:870D9DF20AD00000"},  // exactly 20!
      // 27 × (26! rounded), one unit above 27! rounded once.
      {"27 階乗", Factorial(run, 27), "405C:8CBC3F2ECF98B0CE"},
      {"2147483647 3 順列", Permutations(run, 2147483647, 3), "405B:FFFFFFF40000002C"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.v) << c.name;
    EXPECT_EQ(Hex(*c.v), c.bits) << c.name;
  }
  EXPECT_EQ(out.captured(), "");
  EXPECT_FALSE(run.stop);
}

TEST(Combinatorial, FunctionsReportWhenTheyGiveNothing) {
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  EXPECT_FALSE(IntegerRemainder(run, 7, 0));
  EXPECT_EQ(out.captured(), kOutOfRange);
  EXPECT_TRUE(run.stop);
}

}  // namespace
}  // namespace teku
