#include "operations/arithmetic.h"

#include <gtest/gtest.h>

#include <limits>

#include <cfloat>

#include "test_util.h"
#include "values/format.h"

namespace teku {
namespace {

using testing::Arg;
using testing::Hex;
using testing::Input;
using testing::Shown;

TEST(Arithmetic, Words) {
  const Extended pi = FromBits(0x4000, 0xC90FDAA22168C235);
  testing::ExpectArgs({
      {"8 2 わる", Shown("4")},
      {"2 8 ひく", Shown("-6.000000000E+0000")},
      {"2 3 倍", Shown("6")},
      {"3 4 和", Shown("7")},
      {"3 4 足", Shown("7")},
      {"5 3 差", Shown("2")},
      {"6 7 積", Shown("42")},
      {"7 2 商", Shown("3.50000000000")},
      {"1 3 割", Shown("0.33333333333")},
      {"9 3 除算", Shown("3")},
      {"9 3 減算", Shown("6")},
      {"9 3 乗算", Shown("27")},
      {"9 3 加算", Shown("12")},
      {"9 3 掛", Shown("27")},
      {"9 3 引", Shown("6")},
      {"9 3 ひき", Shown("6")},
      {"9 3 ひい", Shown("6")},
      {"9 3 くわえ", Shown("12")},
      {"9 3 わっ", Shown("3")},
      {"3 たす", testing::kStackEmpty},
      {"1 0 わる", testing::kOutOfRange},
      {"0 逆数", testing::kOutOfRange},
      {"4 逆数", Shown("0.25000000000")},
      {"-2.5 絶対値", Shown("2.50000000000")},
      {"-2.5 正数部", Shown("-2.000000000E+0000")},
      {"-2.5 小数部", Shown("-5.000000000E-0001")},
      {"2.5 小数部", Shown("0.50000000000")},
      {"3 ２乗", Shown("9.00000000000")},  // ２ is a number, 乗 the power: 9 up to the last bit
      {"3 自乗", Shown("9")},
      {"3 二乗", Shown("9")},
      {"3 平方", Shown("9")},
      {"3 符号反転", Shown("-3.000000000E+0000")},
      {"0 符号反転", Shown(" 0.000000000E+0000")},
      {"1 2 3 合計", Shown("6")},
      {"1 2 3 合計 全表示", Shown("6")},
      {"1 2 3 平均", Shown("2")},
      {"合計", Shown(" 0.000000000E+0000")},
      {"平均", testing::kStackEmpty},
      {"5 複写 かけ", Shown("25")},
      {"1 2 破棄", Shown("1")},
      {"破棄", testing::kStackEmpty},
      {"1 2 ご破算 3", Shown("3")},
      {"1 2 御破算", testing::kNothing},
      {"1 2 全表示 たす", "                 2\n                 1\n"},
      {"全表示", ""},
      {"3 表示（答え）4 たす", "                 3  （答え）\n                 7\n"},
      {"3 表示(答え）4 たす", "                 3  (答え）\n                 7\n"},
      {"3 表示 4", "                 3\n                 4\n"},
      {"3 表示 (答え)", "                 3\n                 3\n"},
      {"3 表示（答え", "                 3  （答え\n                 3\n"},
      {"表示", "スタックには何もありません\nスタックには何もありません\n"},
      {"1E+4000 1E+4000 かけ", testing::kOutOfRange},
      {"1E+4932 1E+4932 たす", testing::kOutOfRange},
      {"1E-4000 1E+4000 わる", Shown(" 0.000000000E+0000")},
      {"1E-4000 1E-4000 かけ", Shown(" 0.000000000E+0000")},
      {"円周率", Shown(FormatValue(pi))},
  });
}

TEST(Arithmetic, Constants) {
  EXPECT_EQ(ToBits(Pi()).sign_exponent, 0x4000);
  EXPECT_EQ(ToBits(Pi()).significand, 0xC90FDAA22168C235u);
  EXPECT_EQ(ToBits(E()).significand, 0xADF85458A2BB4A99u);
  EXPECT_EQ(Arg("自然対数の底"), Shown("2.71828182846"));
  // π/2 as Extended division gives it.
  EXPECT_EQ(Arg("円周率 2 わる"), Shown(FormatValue(Pi() / 2)));
}

// A sum whose steps overflow although its true value is finite pushes the
// true value rounded once; one whose true value overflows is out of range.
TEST(Arithmetic, SumAndAverageWhoseStepsOverflow) {
  struct {
    const char* arg;
    std::string out;
  } cases[] = {
      {"-1E+4932 1E+4932 1E+4932 合計", Shown("1.000000000E+4932")},
      {"1E+4932 1E+4932 平均", Shown("1.000000000E+4932")},
      {"1E+4932 1E+4932 -1E+4932 3 平均", Shown("2.500000000E+4931")},
      {"1E+4932 1E+4932 合計", testing::kOutOfRange},
      {"-1E+4932 -1E+4932 合計", testing::kOutOfRange},
      {"1E+4932 1E+4932 1E+4932 平均", Shown("1.000000000E+4932")},
      // Overflow both ways: the steps give a NaN, the true sum is 1E+4932.
      {"1E+4932 1E+4932 -1E+4932 -1E+4932 1E+4932 合計", Shown("1.000000000E+4932")},
  };
  for (const auto& c : cases) EXPECT_EQ(Arg(c.arg), c.out) << c.arg;
  // The true value, not the steps': the largest value, twice, halved, is the
  // largest value itself, and a tiny addend changes the sum by no more than
  // one rounding.
  const Extended max = kMaxFinite;
  EXPECT_EQ(testing::Bits(Average, {max, max}), testing::Hex(max));
  EXPECT_EQ(testing::Bits(Sum, {-max, max, max, 1}), testing::Hex(max));
  EXPECT_EQ(testing::Bits(Average, {max, max, max}), testing::Hex(max));
  EXPECT_EQ(testing::Bits(Average, {max, max, -max, -max, max}), testing::Hex(max / 5));
  // Where the steps do not overflow, they decide the last bits as before.
  EXPECT_EQ(testing::Bits(Sum, {1, 0x1p-64, 0x1p-64}), testing::Hex((Extended(0x1p-64) + Extended(0x1p-64)) + 1));
}

TEST(Arithmetic, AverageOfManyValues) {
  // More values than a 16-bit count can hold.
  std::string input;
  for (int i = 0; i < 40000; ++i) input += "2\n";
  input += "平均\n";
  EXPECT_EQ(Input(input), Shown("2"));
}

// The four operations work in place while both operands lie in the top
// block of the stack; here the operands straddle a block boundary (the top
// block holds one value), and one result overflows in each case.
TEST(Arithmetic, OperandsInTwoBlocks) {
  for (int below : {4094, 4095, 4096}) {  // values pushed under the operands
    Output out(-1, Encoding::kUtf8);
    RunState run(out);
    for (int i = 0; i < below; ++i) Push(run, i);
    Push(run, 6);
    Push(run, 4);
    Subtract(run);
    Push(run, 3);
    Divide(run);
    ASSERT_EQ(run.stack.size(), static_cast<size_t>(below) + 1) << below;
    EXPECT_EQ(Hex(run.stack.At(0)), Hex(Extended(2.0) / 3)) << below;
    EXPECT_EQ(run.stack.At(1), below - 1) << below;
    Push(run, kMaxFinite);
    Push(run, 2);
    Multiply(run);
    EXPECT_TRUE(run.stop) << below;
    EXPECT_EQ(out.captured(), "数値が範囲外です\n") << below;
    // Both operands were taken; nothing was pushed.
    EXPECT_EQ(run.stack.size(), static_cast<size_t>(below) + 1) << below;
  }
}

// A number followed by an arithmetic word runs as one step in the sentence
// loop when its operand is in the top block; around a block boundary it
// takes the ordinary way. Either way the values and their order are the
// same, down to 合計's rounding of the whole stack.
TEST(Arithmetic, NumberAndWordAcrossBlocks) {
  for (int below : {4093, 4094, 4095, 4096, 4097}) {
    std::string line;
    for (int i = 0; i < below; ++i) line += "0.1 ";
    line += "6 4 ひく 3 わる 2 かけ 0.5 たす 合計";
    Extended x = Extended(6.0) - Extended(4.0);
    x = x / 3;
    x = x * 2;
    x = x + Extended{5} / 10;
    Extended sum = 0;
    sum = sum + x;
    for (int i = 0; i < below; ++i) sum = sum + Extended{1} / 10;
    EXPECT_EQ(Arg(line), Shown(FormatValue(sum))) << below;
  }
  // One value only: the word finds its operands missing, as without the step.
  EXPECT_EQ(Arg("5 たす"), testing::kStackEmpty);
  EXPECT_EQ(Arg("5 0 わる"), "数値が範囲外です\n");
  std::string grow = "1";
  for (int i = 0; i < 600; ++i) grow += " 99999999999999999 かけ";
  EXPECT_EQ(Arg(grow), "数値が範囲外です\n");
}

// Runs of numbers and arithmetic words keep the top out of the stack until
// something else comes: that finds the stack as the steps one by one would
// have left it, and a result out of range is reported before it, once.
TEST(Arithmetic, RunsOfSteps) {
  std::string overflow = "1";
  for (int i = 0; i < 600; ++i) overflow += " 99999999999999999 かけ 1 たす";
  struct {
    std::string line;
    std::string out;
  } cases[] = {
      {"1 2 たす 3 4 かけ たす", Shown("15")},
      {"2 3 かけ 4", Shown("4")},
      {"2 3 かけ 4 表示 たす", Shown("4") + Shown("10")},
      {"2 3 かけ ひく", testing::kStackEmpty},
      {"2 3 かけ 合計 3 わる", Shown("2")},
      {"0 0 わる 1 たす 2 表示", "数値が範囲外です\n"},
      {"1 3 わる 7 かけ 2 ひく 表示", Shown(FormatValue(Extended{1} / 3 * 7 - 2)) + Shown(FormatValue(Extended{1} / 3 * 7 - 2))},
      {overflow + " 全表示", "数値が範囲外です\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Arg(c.line), c.out) << c.line.substr(0, 60);
    EXPECT_EQ(Input(c.line + "\n"), c.out) << c.line.substr(0, 60);
  }
}

TEST(Arithmetic, ConversationKeepsTheStack) {
  EXPECT_EQ(Input("3\n4\nたす\n終わり\n"), Shown("7"));
  EXPECT_EQ(Input("3\n4\nたす\n"), Shown("7"));
  EXPECT_EQ(Input("たす\n3\n終了\n"), testing::kStackEmpty);
  EXPECT_EQ(Input("3\n表示\n4\nたす\n"), Shown("3") + Shown("7"));
}

}  // namespace
}  // namespace teku
