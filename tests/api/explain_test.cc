// Explain: the pieces of a text as data, against what the text holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "teku/teku.h"

namespace teku {
namespace {

using Kind = ExplainedPiece::Kind;

// A piece as the table below writes it: its text, kind, operation (words),
// value (numbers that pushed one, by its bits), stack depth after it, report
// and whether it was evaluated.
struct Expected {
  std::string text;
  Kind kind;
  int op = 0;
  bool has_value = false;
  Value value = {};
  size_t depth = 0;
  Report report = Report::kNone;
  bool evaluated = true;
};

// The values below by their bits: the sign-and-exponent word and the
// significand.
Value Bits(uint16_t sign_exponent, uint64_t significand) { return Value::FromBits(sign_exponent, significand); }
const Value kZero = Bits(0, 0), kOne = Bits(0x3FFF, 0x8000000000000000), kThree = Bits(0x4000, 0xC000000000000000),
            kFour = Bits(0x4001, 0x8000000000000000), kFive = Bits(0x4001, 0xA000000000000000),
            kEight = Bits(0x4002, 0x8000000000000000), k1234 = Bits(0x4009, 0x9A40000000000000),
            kTwo = Bits(0x4000, 0x8000000000000000),
            // 0.1, rounded to nearest: 0xCCCC…CCCD × 2^-67.
            kTenth = Bits(0x3FFB, 0xCCCCCCCCCCCCCCCD);

Expected Num(std::string t, Value v, size_t depth) { return {t, Kind::kNumber, 0, true, v, depth}; }
Expected Word(std::string t, int op, size_t depth) { return {t, Kind::kWord, op, false, {}, depth}; }
Expected Skip(std::string t) { return {t, Kind::kSkipped}; }
Expected Later(Expected e) {
  e.evaluated = false;
  e.depth = 0;
  e.has_value = false;
  e.value = {};
  return e;
}
Expected Reported(Expected e, Report r) {
  e.report = r;
  return e;
}

struct ExplainCase {
  std::string name, text;
  std::vector<Expected> pieces;
};

// The operations named below by their ids, which never change.
constexpr int kAdd = 1, kMultiply = 3, kDivide = 4, kPower = 17, kShowAll = 53, kShow = 54;

const ExplainCase kCases[] = {
    {"passed-over word", "3と4をプラス",
     {Num("3", kThree, 1), Skip("と"), Num("4", kFour, 2), Skip("を"), Skip("プラス")}},
    {"full-width number, spaces and a word", "１，２３４ 5 たす",
     {Num("１，２３４", k1234, 1), Skip(" "), Num("5", kFive, 2), Skip(" "), Word("たす", kAdd, 1)}},
    {"comment, 表示 and its note", "{税}8 表示（答え）2 かける",
     {{"{税}", Kind::kComment}, Num("8", kEight, 1), Skip(" "), Word("表示", kShow, 1), {"（答え）", Kind::kNote},
      Num("2", kTwo, 2), Skip(" "), Word("かけ", kMultiply, 1), Skip("る")}},
    {"a report mid-line, the rest read and not evaluated", "3を0でわって2",
     {Num("3", kThree, 1), Skip("を"), Num("0", kZero, 2), Skip("で"),
      Reported(Word("わっ", kDivide, 0), Report::kOutOfRange), Later(Skip("て")), Later(Num("2", {}, 0))}},
    {"a malformed number", "5 -x",
     {Num("5", kFive, 1), Skip(" "), Reported({"-", Kind::kNumber, 0, false, {}, 1}, Report::kMalformedNumber),
      Later(Skip("x"))}},
    {"an empty stack", "乗",
     {Reported(Word("乗", kPower, 0), Report::kEmptyStack)}},
    {"全表示 stops with kShowAll", "1 全表示 2",
     {Num("1", kOne, 1), Skip(" "), Reported(Word("全表示", kShowAll, 1), Report::kShowAll), Later(Skip(" ")),
      Later(Num("2", {}, 0))}},
    {"Shift-JIS", "3\x82\xC6" "4\x82\xF0\x82\xBD\x82\xB7",
     {Num("3", kThree, 1), Skip("\x82\xC6"), Num("4", kFour, 2), Skip("\x82\xF0"),
      Word("\x82\xBD\x82\xB7", kAdd, 1)}},
    {"a character with no Shift-JIS form keeps its bytes", "2😀3",
     {Num("2", kTwo, 1), Skip("😀"), Num("3", kThree, 2)}},
    {"synonyms give one operation; a value beyond double's precision", "2 0.1 足す 3 和",
     {Num("2", kTwo, 1), Skip(" "), Num("0.1", kTenth, 2), Skip(" "), Word("足", kAdd, 1), Skip("す"), Skip(" "), Num("3", kThree, 2), Skip(" "),
      Word("和", kAdd, 1)}},
    {"an empty text", "", {}},
};

class ExplainTest : public ::testing::TestWithParam<ExplainCase> {};

TEST_P(ExplainTest, GivesEveryPieceInReadingOrder) {
  const ExplainCase& c = GetParam();
  std::vector<ExplainedPiece> got = Explain(c.text);
  ASSERT_EQ(got.size(), c.pieces.size()) << c.name;
  for (size_t i = 0; i < got.size(); ++i) {
    const ExplainedPiece& g = got[i];
    const Expected& e = c.pieces[i];
    SCOPED_TRACE(c.name + ", piece " + std::to_string(i) + " " + e.text);
    ASSERT_LE(g.end, c.text.size());
    EXPECT_EQ(c.text.substr(g.begin, g.end - g.begin), e.text);
    EXPECT_EQ(g.kind, e.kind);
    EXPECT_EQ(g.operation, e.op);
    EXPECT_STREQ(g.operation_name, OperationName(e.op));
    EXPECT_EQ(g.has_value, e.has_value);
    EXPECT_EQ(g.value, e.value) << std::hex << g.value.sign_exponent() << ":" << g.value.significand;
    EXPECT_EQ(g.depth, e.depth);
    EXPECT_EQ(g.report, e.report);
    EXPECT_EQ(g.evaluated, e.evaluated);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExplainTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Operation ids name operations, not words: every id has its name, and
// nothing else has one.
TEST(Explain, OperationIdsAndNames) {
  EXPECT_STREQ(OperationName(0), "");
  EXPECT_STREQ(OperationName(-1), "");
  EXPECT_STREQ(OperationName(OperationCount() + 1), "");
  EXPECT_STREQ(OperationName(1), "加算");
  EXPECT_STREQ(OperationName(4), "除算");
  EXPECT_STREQ(OperationName(kPower), "累乗");
  std::vector<std::string> names;
  for (int id = 1; id <= OperationCount(); ++id) {
    std::string name = OperationName(id);
    EXPECT_FALSE(name.empty()) << id;
    for (const std::string& n : names) EXPECT_NE(n, name) << id;
    names.push_back(name);
  }
}

// The pieces cover the text, each byte once, in order, whatever it holds.
TEST(Explain, PiecesCoverTheText) {
  const std::string texts[] = {
      "100円のりんごを3個買って、200円の牛乳を足す", "ルート2", "12÷4", "{閉じない 3", "表示（閉じない",
      "1E+5.3 e- ｅ－５", "\x82", "3\xFF\x80 4 たす", "ｱｲｳ 2 平方根", std::string("7\0008", 3), "　全角の空白　"};
  for (const std::string& t : texts) {
    std::vector<ExplainedPiece> pieces = Explain(t);
    size_t at = 0;
    for (const ExplainedPiece& p : pieces) {
      EXPECT_EQ(p.begin, at) << t;
      EXPECT_LT(p.begin, p.end) << t;
      at = p.end;
    }
    EXPECT_EQ(at, t.size()) << t;
  }
}

// The stack the pieces leave is the one the evaluation leaves, and the
// report is the one Evaluate writes.
TEST(Explain, EvaluatesAsEvaluateDoes) {
  struct {
    std::string text, output;
    size_t depth;
  } cases[] = {{"1 2 3 合計", "                 6\n", 1}, {"2 複写 複写", "                 2\n", 3},
               {"1 2 ご破算 5", "                 5\n", 1}};
  for (const auto& c : cases) {
    ASSERT_EQ(Evaluate(c.text), c.output);
    std::vector<ExplainedPiece> pieces = Explain(c.text);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.back().depth, c.depth) << c.text;
  }
}

}  // namespace
}  // namespace teku
