// Hints: the interface's hints of a text, against the bytes they point at
// and the lines `teku --hints` writes for the same text.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "teku/teku.h"
#include "process_util.h"

namespace teku {
namespace {

using Kind = Hint::Kind;

// A hint as the table writes it: its kind, the bytes of the text it is
// about ("" for the values left at the end) and a part of its message.
struct Expected {
  Kind kind;
  std::string about;
  std::string says;
};

struct HintCase {
  std::string text;
  std::vector<Expected> hints;
};

const std::string kLeft = "スタックに値が 2 個残っています: [3 4]";

const HintCase kCases[] = {
    {"3と4をプラス",
     {{Kind::kUnknownWord, "プラス", "「プラス」は読み飛ばしました。足し算は「たす」と書きます"},
      {Kind::kLeftValues, "", kLeft}}},
    {"3+4", {{Kind::kSign, "+", "足し算は「3と4をたす」と書きます"}, {Kind::kLeftValues, "", kLeft}}},
    {"3かける4", {{Kind::kReport, "かけ", "「かけ」は値を 2 個使いますが、スタックには 1 個しか"}}},
    {"三たす四",
     {{Kind::kKanjiNumeral, "三", "数字で「3」と書きます"},
      {Kind::kReport, "たす", "スタックは空でした"},
      {Kind::kKanjiNumeral, "四", "数字で「4」と書きます"}}},
    {"3万円と2万円をたす",
     {{Kind::kUnit, "3万", "「30000」と書きます"}, {Kind::kUnit, "2万", "「20000」と書きます"}}},
    {"30度の正弦", {{Kind::kDegree, "30度", "角はラジアンで計算します"}}},
    {"半径3の円の面積", {{Kind::kInsideWord, "面積", "「面積」の「積」を"}, {Kind::kReport, "積", "「積」は値を"}}},
    // What is meant: no hint.
    {"3と4をたす", {}},
    {"プラスチック", {}},
    {"マイナスイオン", {}},
    {"三日月", {}},
    {"", {}},
};

std::string About(const std::string& text, const Hint& h) { return text.substr(h.begin, h.end - h.begin); }

TEST(Hints, KindsRangesAndMessages) {
  for (const HintCase& c : kCases) {
    SCOPED_TRACE(c.text);
    bool complete = false;
    std::vector<Hint> hints = Hints(c.text, {}, &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(hints.size(), c.hints.size());
    for (size_t i = 0; i < hints.size(); ++i) {
      EXPECT_EQ(hints[i].kind, c.hints[i].kind) << i;
      if (c.hints[i].kind == Kind::kLeftValues) {
        EXPECT_EQ(hints[i].begin, c.text.size());
        EXPECT_EQ(hints[i].end, c.text.size());
      } else {
        EXPECT_LT(hints[i].begin, hints[i].end);
        EXPECT_EQ(About(c.text, hints[i]), c.hints[i].about) << i;
      }
      EXPECT_NE(hints[i].message.find(c.hints[i].says), std::string::npos) << hints[i].message;
      EXPECT_EQ(hints[i].message.find('\n'), std::string::npos);
    }
  }
}

// A Shift-JIS text, and Shift-JIS asked for in the options: the ranges are
// bytes of the text as given, the messages UTF-8 all the same.
TEST(Hints, MessagesAreUtf8InEveryEncoding) {
  const std::string sjis = "3\x82\xC6" "4\x82\xF0\x83\x76\x83\x89\x83\x58";  // 3と4をプラス
  const std::string plus = "\x83\x76\x83\x89\x83\x58";
  std::vector<Hint> from_sjis = Hints(sjis);
  std::vector<Hint> from_utf8 = Hints("3と4をプラス");
  ASSERT_EQ(from_sjis.size(), 2u);
  ASSERT_EQ(from_utf8.size(), 2u);
  EXPECT_EQ(About(sjis, from_sjis[0]), plus);
  EXPECT_EQ(from_sjis[1].begin, sjis.size());
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(from_sjis[i].message, from_utf8[i].message);

  Options shift_jis;
  shift_jis.encoding = TextEncoding::kShiftJis;
  std::vector<Hint> ascii = Hints("3+4", shift_jis);
  ASSERT_EQ(ascii.size(), 2u);
  EXPECT_EQ(ascii[0].message, Hints("3+4")[0].message);
  EXPECT_EQ(ascii[0].message, "「3+4」の「+」は読み飛ばしました。足し算は「3と4をたす」と書きます");
}

// The hints are the program's: each message is a line `teku --hints`
// writes for the text, after "teku: ".
TEST(Hints, TheProgramsLines) {
  for (const HintCase& c : kCases) {
    if (c.text.empty()) continue;
    SCOPED_TRACE(c.text);
    std::vector<std::string> argv = testing::ProgramArgv();
    argv.insert(argv.end(), {"--hints", c.text});
    testing::Process run = testing::Spawn(argv, "");
    std::string lines;
    for (const Hint& h : Hints(c.text)) lines += "teku: " + h.message + "\n";
    EXPECT_EQ(run.err, lines);
  }
}

TEST(Hints, KindNames) {
  const char* names[] = {"unknown-word", "sign",   "kanji-numeral", "unit",
                         "degree",       "inside-word", "report",   "left-values"};
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(HintKindName(static_cast<Kind>(i)), names[i]);
  EXPECT_EQ(HintKindName(static_cast<Kind>(8)), nullptr);
  EXPECT_EQ(HintKindName(static_cast<Kind>(-1)), nullptr);
}

// The options' limits bound the evaluation: a counting word beyond the step
// limit, or under a set interrupt, stops it, and no values are left to
// hint at; without them the same text leaves two.
TEST(Hints, TheLimitsOfTheOptions) {
  const std::string text = "10と5の組合せ 3";
  ASSERT_EQ(Hints(text).size(), 1u);
  EXPECT_EQ(Hints(text)[0].kind, Kind::kLeftValues);
  Options limited;
  limited.step_limit = 2;
  bool complete = false;
  EXPECT_TRUE(Hints(text, limited, &complete).empty());
  EXPECT_TRUE(complete);
  // 2^31 - 1 steps unbounded: the limit ends them at once.
  EXPECT_TRUE(Hints("2147483647複写組合せ 5", limited).empty());

  std::atomic<bool> stop{true};
  Options interrupted;
  interrupted.interrupt = &stop;
  EXPECT_TRUE(Hints(text, interrupted).empty());
}

}  // namespace
}  // namespace teku
