/*
 * Checks how numbers are recognised, converted and taken off the front of a Shift-JIS line. The
 * tests climb in layers: single characters first, then the conversion of a plain ASCII number
 * text, then the reader that removes characters from the line and either stacks a value or stops
 * the run. ReadAll joins the layers by calling the reader for as long as a number begins at the
 * front, and hands back the values, the stop flag and the unread text. The last test takes the
 * general conversion as the reference for generated lines.
 */
#include "reading/number_reader.h"

#include <gtest/gtest.h>


#include "text/output.h"
#include "test_util.h"
#include "values/format.h"
#include "values/stack_words.h"

namespace teku {
namespace {

using testing::Arg;

// Reads numbers from a Shift-JIS text the way the sentence loop would, and
// returns the stacked values (bottom first) or the report.
struct Read {
  std::vector<Extended> values;
  bool malformed = false;
  // What stays unread; it shows exactly how many characters the reader used up, also after a
  // report.
  std::string rest;
};

// Whether a number begins at the front of the line.
bool StartsNumber(LineBuffer line) {
  if (line.empty()) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line.data());
  size_t size = 0;
  return NumberCharAt(p, p + line.size(), size).flags & number_chars::kStarts;
}

// Stops at the first character that cannot begin a number or at the first report, so text behind a
// malformed number stays in rest.
Read ReadAll(std::string_view sjis) {
  Output out(-1, Encoding::kShiftJis);
  RunState run(out);
  std::string storage;
  LineBuffer line = PaddedCopy(sjis, storage);
  while (StartsNumber(line) && !run.stop) ReadNumber(run, line);
  Read r;
  r.malformed = run.stop;
  r.rest = std::string(line);
  // At(0) is the top of the stack, so counting down from the far end gives reading order: "5-3"
  // leaves -3 on top and is returned as {5, -3}.
  for (size_t i = run.stack.size(); i-- > 0;) r.values.push_back(run.stack.At(i));
  return r;
}

// A minus sign of either width begins a number, but a plus sign, a point or a comma does not. The
// bytes 82 4E and 82 59 lie just outside the full-width digits 82 4F to 82 58, and a lone 82 must
// not be taken for half of one.
TEST(NumberChars, WhereANumberBegins) {
  struct {
    const char* text;
    bool start;
  } cases[] = {
      {"", false},           {"0", true},           {"9", true},
      {"-", true},           {".5", false},         {",5", false},
      {"+5", false},         {"\x82\x4F", true},    {"\x82\x58", true},
      {"\x82\x59", false},   {"\x82\x4E", false},   {"\x81\x7C", true},
      {"\x81\x44", false},   {"\x81\x7B", false},   {"\x82", false},
      {"a", false},          {"E+5", false},
  };
  for (const auto& c : cases) EXPECT_EQ(StartsNumber(c.text), c.start) << c.text;
}

// Full-width forms are folded to ASCII, and the Japanese full stop and comma count as point and
// comma. Anything else, signs included, gives 0 and must leave the line untouched.
TEST(NextNumberChar, TableOfCharacters) {
  struct {
    const char* text;
    char gives;
    size_t removed;
  } cases[] = {
      {"7x", '7', 1},         {".", '.', 1},          {",", ',', 1},
      {"\x82\x4F", '0', 2},   {"\x82\x58", '9', 2},   {"\x81\x44", '.', 2},
      {"\x81\x42", '.', 2},   {"\x81\x43", ',', 2},   {"\x81\x41", ',', 2},
      {"\x82", 0, 0},         {"\x81\x7C", 0, 0},     {"-", 0, 0},
      {"+", 0, 0},            {" ", 0, 0},            {"", 0, 0},
      {"\x83\x7B", 0, 0},
  };
  for (const auto& c : cases) {
    LineBuffer line = c.text;
    // The size is taken first because the call shortens the line itself.
    size_t before = line.size();
    EXPECT_EQ(NextNumberChar(line), c.gives) << c.text;
    EXPECT_EQ(before - line.size(), c.removed) << c.text;
  }
}

// The exponent limit applies to the exponent as written, not to the value: 0E+4999 is refused
// although it would be zero, while 0E+4998 converts. A text within the limit can still fail by
// overflow, as 2E+4932 does. A mantissa needs at least one character, and a lone point is enough
// and gives 0.
TEST(ConvertNumberText, AcceptsAndRefuses) {
  struct {
    const char* text;
    bool converts;
    Extended value;
  } cases[] = {
      {"5", true, 5},
      {"0005", true, 5},
      {"5.", true, 5},
      {".", true, 0},
      {".25", true, 0.25},
      {"12E+3", true, 12000},
      {"1E+0004998", true, 0},  // value checked below: overflow
      {"", false, 0},
      {"E+5", false, 0},
      {"1.2.3", false, 0},
      {"1E+", false, 0},
      {"1E-", false, 0},
      {"1E+4999", false, 0},
      {"0E+4999", false, 0},
      {"1E-4999", false, 0},
      {"2E+4932", false, 0},
      {"1E+5000", false, 0},
  };
  for (const auto& c : cases) {
    std::optional<Extended> v = ConvertNumberText(c.text);
    // The exponent 4998 is within the limit despite its leading zeros, but 10^4998 is beyond the
    // largest Extended, so no value may come back. The row's own columns are not consulted.
    if (std::string_view(c.text) == "1E+0004998") {
      EXPECT_FALSE(v.has_value());
      continue;
    }
    EXPECT_EQ(v.has_value(), c.converts) << c.text;
    if (c.converts && v) {
      EXPECT_EQ(*v, c.value) << c.text;
    }
  }
}

TEST(ConvertNumberText, ExactStepsAndLimits) {
  // 3.14 is 314 / 100: the nearest Extended to 3.14.
  EXPECT_EQ(*ConvertNumberText("3.14"), Extended(314) / 100);
  EXPECT_EQ(*ConvertNumberText("3.14"), testing::Decimal("3.14"));
  EXPECT_EQ(*ConvertNumberText("5E-3"), testing::Decimal("0.005"));
  // The largest value that converts.
  // Values near the largest Extended: the steps round, so only well inside
  // and well outside are certain.
  EXPECT_GT(ConvertNumberText("1.1897E+4932").value_or(0), testing::Decimal("1.1896e4932"));
  EXPECT_FALSE(ConvertNumberText("1.1898E+4932"));
  // Underflow is no failure.
  EXPECT_EQ(*ConvertNumberText("1E-4998"), 0);
  // 1E-4950 falls between the smallest subnormal and the smallest normal value, so it must survive
  // with reduced precision and not be flushed to zero.
  Extended sub = *ConvertNumberText("1E-4950");
  EXPECT_GT(sub, 0);
  EXPECT_LT(sub, kMinNormal);
  EXPECT_EQ(*ConvertNumberText("0E+4998"), 0);
  // 255 digits convert to a value below 10^255.
  std::string digits(255, '9');
  Extended big = *ConvertNumberText(digits);
  EXPECT_NEAR(static_cast<double>(big / testing::Decimal("1e255")), 1.0, 1e-15);
}

TEST(ConvertNumberText, DigitsBeyondTheTwentiethStillCount) {
  // 2^64 + 1 cannot be held; the rounding is that of A * 10 + d step by step.
  Extended a = 0;
  for (char c : std::string("123456789012345678901234567890")) {
    // Multiplication and addition are separate steps because each rounds on its own; once the
    // digits pass 2^64, rounding only once could give other last bits.
    a = a * 10;
    a = a + (c - '0');
  }
  EXPECT_EQ(*ConvertNumberText("123456789012345678901234567890"), a);
  EXPECT_NE(*ConvertNumberText("123456789012345678901234567890"),
            *ConvertNumberText("12345678901234567890123456789"));
}

TEST(ConvertNumberText, LongMantissasConvertWhole) {
  // Far too many digits for the step-by-step value: rounded once instead.
  std::string one = "1." + std::string(20000, '0');
  EXPECT_EQ(*ConvertNumberText(one), 1);
  // The value is 10^-9001, far below the smallest subnormal. It becomes 0 and is not refused,
  // since the exponent limit concerns only a written exponent.
  std::string tiny = "0." + std::string(9000, '0') + "1";
  EXPECT_EQ(*ConvertNumberText(tiny), 0);
  std::string huge(6000, '1');
  EXPECT_FALSE(ConvertNumberText(huge).has_value());
  std::string third = "0." + std::string(10000, '3');
  EXPECT_EQ(*ConvertNumberText(third), testing::Decimal(third.c_str()));
}

// Commas are dropped wherever they stand, and a minus after a digit begins the next number. A
// point or comma right after the exponent digits is used up with the exponent: "1E+5.3" gives
// 100000 and then 3, not 0.3, and "1E+5,000" gives 100000 and then 0.
TEST(ReadNumber, SignsCommasPointsAndWidths) {
  struct {
    const char* sjis;
    std::vector<Extended> values;
  } cases[] = {
      {"1,234.5", {1234.5}},
      {"\x82\x50\x81\x43\x82\x51\x82\x52\x82\x53\x81\x44\x82\x54", {1234.5}},  // １，２３４．５
      {"1\x81\x41" "234\x81\x42" "5", {1234.5}},                                 // 1、234。5
      {"1,,2", {12}},
      {"-,5", {-5}},
      {"-5", {-5}},
      {"\x81\x7C" "5", {-5}},          // －5
      {"-\x82\x54", {-5}},             // -５
      {"\x81\x7C\x82\x54", {-5}},      // －５
      {"1\x82\x51" "3", {123}},        // 1２3
      {"5-3", {5, -3}},
      {"-.5", {-0.5}},
      {"1E+5", {100000}},
      {"1e+5", {100000}},
      {"1\x82\x64\x81\x7B\x82\x54", {100000}},  // 1Ｅ＋５
      {"1\x82\x85\x81\x7B" "5", {100000}},      // 1ｅ＋5
      {"1E+5.3", {100000, 3}},
      {"1E+5,000", {100000, 0}},
  };
  for (const auto& c : cases) {
    Read r = ReadAll(c.sjis);
    EXPECT_FALSE(r.malformed) << c.sjis;
    EXPECT_EQ(r.values, c.values) << c.sjis;
  }
}

TEST(ReadNumber, NegativeZero) {
  for (const char* t : {"-0", "-.", "\x81\x7C\x82\x4F"}) {
    Read r = ReadAll(t);
    ASSERT_EQ(r.values.size(), 1u) << t;
    EXPECT_EQ(r.values[0], 0);
    // -0 equals 0 in a comparison, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(SignBit(r.values[0])) << t;
  }
}

// An exponent needs its E and its sign in the same width, with the sign present. Otherwise the
// number ends before the E, which stays in the line.
TEST(ReadNumber, NumberEndsWhereNoNumberCharacterFollows) {
  struct {
    const char* sjis;
    Extended value;
    const char* rest;
  } cases[] = {
      {"1E5", 1, "E5"},
      {"1\x82\x64+5", 1, "\x82\x64+5"},          // 1Ｅ+5: mixed widths
      {"1E\x81\x7B" "5", 1, "E\x81\x7B" "5"},    // 1E＋5
      {"12{x}34", 12, "{x}34"},
      {"12\x82", 12, "\x82"},                    // lone lead byte at the end
      {"5 ", 5, " "},
  };
  for (const auto& c : cases) {
    Read r = ReadAll(c.sjis);
    ASSERT_FALSE(r.values.empty()) << c.sjis;
    EXPECT_EQ(r.values[0], c.value) << c.sjis;
    EXPECT_EQ(r.rest, c.rest) << c.sjis;
  }
}

// The reader uses up the whole number before it reports, so "1.2.3" leaves nothing. A second minus
// is no number character and stays, as in "--5", whereas the point in "5E+.3" is consumed and
// leaves "3".
TEST(ReadNumber, MalformedNumbers) {
  struct {
    const char* sjis;
    const char* rest;  // what is left after the report
  } cases[] = {
      {"-", ""},
      {"- 3", " 3"},
      {"--5", "-5"},
      {"-,,", ""},
      {"-E+5", ""},
      {"1.2.3", ""},
      {"5E+", ""},
      {"5E+-3", "-3"},
      {"5E+.3", "3"},
      {"1E+5000", ""},
      {"0E+4999", ""},
      {"1E-4999", ""},
      {"2E+4932", ""},
      {"-\x82\xBD\x82\xB7", "\x82\xBD\x82\xB7"},  // -たす
  };
  for (const auto& c : cases) {
    Read r = ReadAll(c.sjis);
    EXPECT_TRUE(r.malformed) << c.sjis;
    EXPECT_TRUE(r.values.empty()) << c.sjis;
    EXPECT_EQ(r.rest, c.rest) << c.sjis;
  }
}

// These go through the whole program in UTF-8. A leading plus or point does not begin a number and
// is passed over, so both "+5" and ".5" show 5.
TEST(ReadNumber, WholeRuns) {
  testing::ExpectArgs({
      {"1,234.5", "  1234.50000000000\n"},
      {"-5", "-5.000000000E+0000\n"},
      {"1E+4932", " 1.000000000E+4932\n"},
      {"2E+4932", testing::kMalformed},
      {"1E-4950", " 0.000000000E+0000\n"},
      {"+5", "                 5\n"},
      {".5", "                 5\n"},
      {"5 - 3", testing::kMalformed},
      {"３．１４", "     3.14000000000\n"},
      {"5、6", "                56\n"},
      {"4。5", "     4.50000000000\n"},
  });
}

}  // namespace
}  // namespace teku

namespace teku {
namespace {

// Plain ASCII numbers take a shorter way through the reader; whatever way a
// number takes, its value and what is left of the line must be those of the
// general conversion of its NumberText.
TEST(ReadNumber, PlainNumbersAgreeWithTheGeneralConversion) {
  // The fixed seed makes each run test the same lines, so a failure can be repeated.
  uint64_t seed = 12345;
  auto next = [&seed](uint64_t n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The high bits are used because the low bits of a generator modulo 2^64 repeat after short
    // periods.
    return (seed >> 33) % n;
  };
  // What follows the ASCII digits, what it adds to the NumberText, and what
  // is left of the line after the number.
  struct Follower {
    const char* bytes;
    const char* adds;
    const char* rest;
  } followers[] = {
      {"", "", ""},
      {" ", "", " "},
      {"\x82\xC6", "", "\x82\xC6"},                 // と
      {"E", "", "E"},
      {"e+3", "E+3", ""},
      {"E-2x", "E-2", "x"},
      {"\x82\x4F", "0", ""},                        // ０
      {"\x81\x42" "5", ".5", ""},                   // 。5
      {"\x81\x41" "5", "5", ""},                    // 、5
      {"\x82\x64\x81\x7B" "1", "E+1", ""},          // Ｅ＋1
      {"x", "", "x"},
      {"\x82", "", "\x82"},
  };
  for (int i = 0; i < 20000; ++i) {
    std::string number(1, static_cast<char>('0' + next(10)));
    // Numbers have 1 to 26 characters, enough to go past the 20 digits of 2^64, where the steps
    // begin to round.
    int len = static_cast<int>(next(26));
    for (int k = 0; k < len; ++k) {
      uint64_t r = next(15);
      // Of 15 draws, ten give a digit, three a comma and two a point, so texts with two points,
      // which must be malformed, turn up as well.
      number += r < 10 ? static_cast<char>('0' + r) : r < 13 ? ',' : '.';
    }
    const Follower& f = followers[next(std::size(followers))];
    std::string line = number + f.bytes;
    std::string text;
    for (char c : number)
      if (c != ',') text += c;
    text += f.adds;
    std::optional<Extended> v = ConvertNumberText(text);
    Read r = ReadAll(line);
    if (!v) {
      EXPECT_TRUE(r.malformed) << line;
      continue;
    }
    ASSERT_EQ(r.values.size(), 1u) << line;
    // Comparing bits catches a difference in the last place or in the sign of a zero, which ==
    // would let pass for zeros.
    EXPECT_EQ(ToBits(r.values[0]).significand, ToBits(*v).significand) << line;
    EXPECT_EQ(ToBits(r.values[0]).sign_exponent, ToBits(*v).sign_exponent) << line;
    EXPECT_EQ(r.rest, f.rest) << line;
  }
}

}  // namespace
}  // namespace teku
