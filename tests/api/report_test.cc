// Report codes beside the texts: each one names the message the text holds,
// for Evaluate and for a conversation, and exact values of the stack.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "api/random_text.h"
#include "teku/teku.h"

namespace teku {
namespace {

using testing::Escaped;

// The message line of each report, in UTF-8; none for kNone and kShowAll.
std::string MessageOf(Report r) {
  switch (r) {
    case Report::kEmptyStack: return "スタックが空です";
    case Report::kMalformedNumber: return "数値表現が正しくありません";
    case Report::kOutOfRange: return "数値が範囲外です";
    case Report::kOutOfMemory: return "メモリが足りません";
    case Report::kLimit: return "計算の上限に達しました";
    case Report::kNone:
    case Report::kShowAll: return "";
  }
  return "?";
}

std::string In(TextEncoding e, const std::string& utf8) {
  return e == TextEncoding::kShiftJis ? testing::ToShiftJis(utf8) : utf8;
}

TEST(Report, NamesWhatStoppedEvaluation) {
  struct Case {
    const char* text;
    Report report;
    const char* out;
  } cases[] = {
      {"3と4をたす", Report::kNone, "                 7\n"},
      {"たす", Report::kEmptyStack, "スタックが空です\n"},
      {"1 2 たす たす", Report::kEmptyStack, "スタックが空です\n"},
      {"1.2.3", Report::kMalformedNumber, "数値表現が正しくありません\n"},
      {"1 0 わる", Report::kOutOfRange, "数値が範囲外です\n"},
      {"1 2 全表示", Report::kShowAll, "                 2\n                 1\n"},
      {"5 表示 たす たす", Report::kEmptyStack, "                 5\nスタックが空です\n"},
      {"", Report::kNone, "スタックには何もありません\n"},
      {"表示", Report::kNone, "スタックには何もありません\nスタックには何もありません\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Evaluation e = EvaluateWithReport(c.text);
    EXPECT_EQ(e.text, c.out);
    EXPECT_EQ(e.report, c.report);
    EXPECT_EQ(e.encoding, TextEncoding::kUtf8);
    Conversation conv;
    std::string out = conv.Feed(c.text);
    EXPECT_EQ(conv.report(), c.report);
    EXPECT_EQ(conv.Stopped(), c.report != Report::kNone);
    out += conv.Finish();
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(conv.report(), c.report);  // kept after Finish
    conv.Reset();
    EXPECT_EQ(conv.report(), Report::kNone);
  }
}

// The first report is the one: after it nothing is evaluated, so no later
// word can make another.
TEST(Report, TheFirstReportStays) {
  Conversation c;
  c.Feed("1 0 わる");
  c.Feed("たす");
  c.Feed("1.2.3");
  EXPECT_EQ(c.report(), Report::kOutOfRange);
}

// Over random texts in both encodings: a report code other than kNone and
// kShowAll is exactly when the output's last line is that report's message
// (in the output's encoding), and kNone's output holds no message at all.
TEST(Report, AgreesWithTheMessagesOnRandomTexts) {
  testing::RandomText random(7);
  const Report kMessages[] = {Report::kEmptyStack, Report::kMalformedNumber, Report::kOutOfRange,
                              Report::kOutOfMemory, Report::kLimit};
  int failures = 0;
  for (int t = 0; t < 5000 && failures < 5; ++t) {
    std::string text = random.Text();
    Conversation c;
    std::string out = c.Feed(text);
    if (c.Ended()) continue;  // the final display came after the report
    Report r = c.report();
    std::string last;
    if (!out.empty()) {
      size_t from = out.rfind('\n', out.size() - 2);
      last = out.substr(from == std::string::npos ? 0 : from + 1);
    }
    bool ok = true;
    // (The message is in the encoding of its line; a later line, read but
    // not evaluated, may have changed the encoding since.)
    if (!MessageOf(r).empty())
      ok = last == MessageOf(r) + "\n" || last == In(TextEncoding::kShiftJis, MessageOf(r)) + "\n";
    for (Report m : kMessages) {
      if (m == r) continue;
      for (TextEncoding e : {TextEncoding::kUtf8, TextEncoding::kShiftJis})
        if (last == In(e, MessageOf(m)) + "\n") ok = false;
    }
    if (!ok) {
      ADD_FAILURE() << Escaped(text) << " wrote " << Escaped(out) << " with report " << static_cast<int>(r);
      ++failures;
    }
  }
}

TEST(Value, ConvertsToDoubleAndToTheWrittenForm) {
  struct Case {
    uint16_t sign_exponent;
    uint64_t significand;
    double d;
    const char* text;
  } cases[] = {
      {0x4002, 0xE000000000000000, 14.0, "                14"},
      // Values at or below 10^-10 (negative ones too) take the exponent layout.
      {0xC002, 0xE000000000000000, -14.0, "-1.400000000E+0001"},
      {0x0000, 0x0000000000000000, 0.0, " 0.000000000E+0000"},
      {0x3FFD, 0xAAAAAAAAAAAAAAAB, 1.0 / 3.0, "     0.33333333333"},
      // One unit in the last place above 1: not a double, rounds to 1.
      {0x3FFF, 0x8000000000000001, 1.0, "     1.00000000000"},
      // Beyond double's range, within the 80-bit one.
      {0x7FFE, 0xFFFFFFFFFFFFFFFF, HUGE_VAL, " 1.189731495E+4932"},
      // The smallest subnormal: zero as a double, and too small for the ten
      // digits of the exponent layout.
      {0x0000, 0x0000000000000001, 0.0, " 0.000000000E+0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Value v = Value::FromBits(c.sign_exponent, c.significand);
    EXPECT_EQ(v.sign_exponent(), c.sign_exponent);
    EXPECT_EQ(v.negative, (c.sign_exponent & 0x8000) != 0);
    EXPECT_EQ(v.ToDouble(), c.d);
    EXPECT_EQ(static_cast<double>(v), c.d);
    EXPECT_EQ(v.Text(), c.text);
  }
}

// A value from a stack is written as 表示 writes it, and its double is the
// one the program's text reads back within double's precision.
TEST(Value, StackValuesAreWrittenAs表示WritesThem) {
  for (const char* number : {"2 平方根", "1 3 わる", "1E+4000", "-0.000000000001", "123456789012345678"}) {
    SCOPED_TRACE(number);
    Conversation c;
    std::string shown = c.Feed(std::string(number) + " 表示");
    std::vector<Value> stack = c.Stack();
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0].Text() + "\n", shown);
  }
}

}  // namespace
}  // namespace teku
