// The hints: a table of mistakes people make, each with the hints teku
// gives; lines that must give none (words that begin with a hinted one,
// prices, prose); and the output, which hints never change.
#include "explain/hints.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "program/run.h"
#include "text/encoding.h"

namespace teku {
namespace {

std::vector<std::string> HintLinesOf(const RunResult& r) {
  std::vector<std::string> lines;
  std::string_view s = r.hints;
  while (!s.empty()) {
    size_t end = s.find('\n');
    std::string_view line = s.substr(0, end);
    EXPECT_TRUE(line.starts_with("teku: ")) << line;
    if (line.starts_with("teku: ")) line.remove_prefix(6);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    s.remove_prefix(end + 1);
  }
  return lines;
}

struct HintCase {
  const char* text;
  std::vector<std::string> hints;
};

// Each mistake with every hint it gives, in order. The left-values hint
// comes last, after the final display.
const HintCase kMistakes[] = {
      {"3と4をプラス", {"「プラス」は読み飛ばしました。足し算は「たす」と書きます", "スタックに値が 2 個残っています: [3 4]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"10マイナス3", {"「マイナス」は読み飛ばしました。引き算は「ひく」と書きます", "スタックに値が 2 個残っています: [10 3]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"ルート2", {"「ルート」は読み飛ばしました。平方根は「平方根」と書きます"}},
      {"√2", {"「√2」の「√」は読み飛ばしました。平方根は「2の平方根」と書きます"}},
      {"πの正弦", {"「π」は読み飛ばしました。円周率は「円周率」と書きます", "「正弦」は値を 1 個使いますが、スタックは空でした"}},
      {"2パイ", {"「パイ」は読み飛ばしました。円周率は「円周率」と書きます"}},
      {"3×4", {"「3×4」の「×」は読み飛ばしました。掛け算は「3と4をかける」と書きます", "スタックに値が 2 個残っています: [3 4]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"12÷4", {"「12÷4」の「÷」は読み飛ばしました。割り算は「12を4でわる」と書きます", "スタックに値が 2 個残っています: [12 4]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"3+4", {"「3+4」の「+」は読み飛ばしました。足し算は「3と4をたす」と書きます", "スタックに値が 2 個残っています: [3 4]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"3＋4", {"「3＋4」の「＋」は読み飛ばしました。足し算は「3と4をたす」と書きます", "スタックに値が 2 個残っています: [3 4]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"6*7", {"「6*7」の「*」は読み飛ばしました。掛け算は「6と7をかける」と書きます", "スタックに値が 2 個残っています: [6 7]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"8/2", {"「8/2」の「/」は読み飛ばしました。割り算は「8を2でわる」と書きます", "スタックに値が 2 個残っています: [8 2]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"2^10", {"「2^10」の「^」は読み飛ばしました。累乗は「2の10乗」と書きます", "スタックに値が 2 個残っています: [2 10]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"２×３", {"「２×３」の「×」は読み飛ばしました。掛け算は「２と３をかける」と書きます", "スタックに値が 2 個残っています: [2 3]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"5-3", {"「5-3」は 5 と -3 の二つの数です。引き算は「5から3をひく」と書きます", "スタックに値が 2 個残っています: [5 -3.000000000E+0000]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"5 - 3 たす", {"「5 - 3」の「-」は数の符号です。引き算は「5から3をひく」と書きます"}},
      {"sin1", {"「sin」は読み飛ばしました。正弦（sin）は「正弦」と書きます"}},
      {"cos(0)", {"「cos」は読み飛ばしました。余弦（cos）は「余弦」と書きます"}},
      {"log100", {"「log」は読み飛ばしました。常用対数（log）は「常用対数」と書きます"}},
      {"ln2", {"「ln」は読み飛ばしました。自然対数（ln）は「自然対数」と書きます"}},
      {"exp1", {"「exp」は読み飛ばしました。指数関数（exp）は「指数」と書きます"}},
      {"sqrt2", {"「sqrt」は読み飛ばしました。平方根は「平方根」と書きます"}},
      {"2pi", {"「pi」は読み飛ばしました。円周率は「円周率」と書きます"}},
      {"SIN1", {"「SIN」は読み飛ばしました。正弦（sin）は「正弦」と書きます"}},
      {"5を複写してサイン", {"「サイン」は読み飛ばしました。正弦（sin）は「正弦」と書きます", "スタックに値が 2 個残っています: [5 5]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"10と3のmod", {"「mod」は読み飛ばしました。割り算の余りは「余り」と書きます", "スタックに値が 2 個残っています: [10 3]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"2と3をtimes", {"「times」は読み飛ばしました。掛け算は「かける」と書きます", "スタックに値が 2 個残っています: [2 3]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"-5のabs", {"「abs」は読み飛ばしました。絶対値は「絶対値」と書きます"}},
      {"1 2 sum", {"「sum」は読み飛ばしました。合計は「合計」と書きます", "スタックに値が 2 個残っています: [1 2]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"三たす四", {"「三」は数として読みません。数字で「3」と書きます", "「たす」は値を 2 個使いますが、スタックは空でした", "「四」は数として読みません。数字で「4」と書きます"}},
      {"二十五と四をたす", {"「二十五」は数として読みません。数字で「25」と書きます", "「四」は数として読みません。数字で「4」と書きます", "「たす」は値を 2 個使いますが、スタックは空でした"}},
      {"3万円と2万円をたす", {"「3万」の「万」は読みません。数字だけで「30000」と書きます", "「2万」の「万」は読みません。数字だけで「20000」と書きます"}},
      {"1億を2でわる", {"「1億」の「億」は読みません。数字だけで「100000000」と書きます"}},
      {"30度の正弦", {"「30度」の「度」は読みません。角はラジアンで計算します。度からは「30と円周率をかけて180でわる」でラジアンにします"}},
      {"45度の正接", {"「45度」の「度」は読みません。角はラジアンで計算します。度からは「45と円周率をかけて180でわる」でラジアンにします"}},
      {"半径3の円の面積", {"「面積」の「積」を掛け算の語として読みました。語でない言葉は {…} に入れると読み飛ばします", "「積」は値を 2 個使いますが、スタックには 1 個しかありませんでした: [3]"}},
      {"商品の値段", {"「商品」の「商」を割り算の語として読みました。語でない言葉は {…} に入れると読み飛ばします", "「商」は値を 2 個使いますが、スタックは空でした"}},
      {"割引", {"「割引」の「割」を割り算の語として読みました。語でない言葉は {…} に入れると読み飛ばします", "「割」は値を 2 個使いますが、スタックは空でした", "「割引」の「引」を引き算の語として読みました。語でない言葉は {…} に入れると読み飛ばします"}},
      {"3かける4", {"「かけ」は値を 2 個使いますが、スタックには 1 個しかありませんでした: [3]。値は語より前に書きます"}},
      {"たす", {"「たす」は値を 2 個使いますが、スタックは空でした"}},
      {"平均", {"「平均」は値を 1 個以上使いますが、スタックは空でした"}},
      {"3と4", {"スタックに値が 2 個残っています: [3 4]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"1 2 3", {"スタックに値が 3 個残っています: [1 2 3]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
      {"３と４をプラス", {"「プラス」は読み飛ばしました。足し算は「たす」と書きます", "スタックに値が 2 個残っています: [3 4]。表示したのは一番上の値です。すべて足すなら最後に「合計」と書きます"}},
};

TEST(Hints, EachMistakeGivesItsHints) {
  ASSERT_GE(std::size(kMistakes), 40u);
  for (const HintCase& c : kMistakes) {
    RunResult r = RunInMemory({"--hints", c.text}, "");
    EXPECT_EQ(r.status, 0) << c.text;
    EXPECT_EQ(HintLinesOf(r), c.hints) << c.text;
  }
}

// Hints never change what teku writes on standard output.
TEST(Hints, OutputIsTheSameWithAndWithoutHints) {
  for (const HintCase& c : kMistakes) {
    RunResult plain = RunInMemory({c.text}, ""), hinted = RunInMemory({"--hints", c.text}, "");
    EXPECT_EQ(hinted.out, plain.out) << c.text;
    EXPECT_TRUE(plain.hints.empty()) << c.text;
    RunResult lines = RunInMemory({}, std::string(c.text) + "\n"),
              hinted_lines = RunInMemory({"--hints"}, std::string(c.text) + "\n");
    EXPECT_EQ(hinted_lines.out, lines.out) << c.text;
  }
}

// What must give no hint: a longer word that begins with a hinted one, a
// kanji numeral inside a word, a price, signs that stand between no values,
// 度 with no angle word, a compound meant as its word, and sentences teku
// reads as meant.
TEST(Hints, LinesThatGiveNoHint) {
  const char* const lines[] = {
      "プラスチック",          "マイナスイオン",          "三日月",
      "1500円の本",            "980円の本を3冊かけて",    "3と4をたす",
      "10を2でわって3をかける", "2の平方根",               "円周率の正弦",
      "温度は30度",            "2の3累乗",                "3 -5 たす",
      "十分です",              "一つずつ",                "using sinus logic",
      "/usr/bin/teku",         "* 注意",                  "{面積}3と4をかける",
      "5 複写 かけ",           "1,234.5",                 "-5",
      "1 2 3 合計",            "3と4をたして表示（小計）", "ご破算",
      "三角形",                "万年筆",                  "パイナップル",
      "万一の場合は表示する",  "write the log to a file", "sum of times",
      "一 行 ずつ",
  };
  ASSERT_GE(std::size(lines), 20u);
  for (const char* text : lines) {
    RunResult r = RunInMemory({"--hints", text}, "");
    EXPECT_EQ(r.hints, "") << text;
  }
}

// Prose passed over as prose gives no hint; where it holds a word of
// teku's (引 in 引数), teku does read it, and the hint says so.
TEST(Hints, ProseFromTheManualPagesGivesNoneButForWordsRead) {
  std::ifstream in(TEKU_TEST_FIXTURES "/prose_ja.txt");
  ASSERT_TRUE(in) << TEKU_TEST_FIXTURES "/prose_ja.txt";
  int quiet = 0, read = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    RunResult r = RunInMemory({"--hints", line}, "");
    std::vector<std::string> hints = HintLinesOf(r);
    if (line.find("引数") == std::string::npos) {
      EXPECT_EQ(hints, std::vector<std::string>()) << line;
      ++quiet;
    } else {
      ASSERT_FALSE(hints.empty()) << line;
      EXPECT_EQ(hints[0], "「引数」の「引」を引き算の語として読みました。語でない言葉は {…} に入れると読み飛ばします")
          << line;
      ++read;
    }
  }
  EXPECT_GE(quiet, 40);
  EXPECT_GE(read, 1);
}

// In a conversation the stack a line begins with is the one the line
// before left; lines read after the evaluation stopped give no hint.
TEST(Hints, ConversationLinesSeeTheStackOfTheLinesBefore) {
  RunResult r = RunInMemory({"--hints"}, "3\nかける4\nプラス\n");
  EXPECT_EQ(r.out, "スタックが空です\n");
  EXPECT_EQ(HintLinesOf(r), std::vector<std::string>{
                                "「かけ」は値を 2 個使いますが、スタックには 1 個しかありませんでした: [3]。値は語より前に書きます"});
  RunResult left = RunInMemory({"--hints"}, "3\n4\n終わり\n");
  EXPECT_EQ(left.out, "                 4\n");
  EXPECT_EQ(HintLinesOf(left).size(), 1u) << left.hints;
}

// A Shift-JIS text is answered in Shift-JIS, its pieces quoted as written.
TEST(Hints, ShiftJisTextGivesShiftJisHints) {
  std::string text = Utf8ToCp932("3と4をプラス");
  RunResult r = RunInMemory({"--hints", text}, "");
  std::vector<std::string> hints = HintLinesOf(r);
  ASSERT_EQ(hints.size(), 2u) << r.hints;
  EXPECT_EQ(hints[0], Utf8ToCp932("「プラス」は読み飛ばしました。足し算は「たす」と書きます"));
}

// The function for the library: kinds and byte ranges of the text.
TEST(Hints, HintsOfATextForTheLibrary) {
  std::string text = "3と4をプラス";
  TextHints h = HintsOf(text);
  EXPECT_EQ(h.encoding, Encoding::kUtf8);
  ASSERT_EQ(h.hints.size(), 2u);
  EXPECT_EQ(h.hints[0].kind, HintKind::kUnknownWord);
  EXPECT_EQ(text.substr(h.hints[0].begin, h.hints[0].end - h.hints[0].begin), "プラス");
  EXPECT_EQ(h.hints[1].kind, HintKind::kLeftValues);
  TextHints none = HintsOf("3と4をたす");
  EXPECT_TRUE(none.hints.empty());
  TextHints sum = HintsOf("3+4");
  ASSERT_EQ(sum.hints.size(), 2u);
  EXPECT_EQ(sum.hints[0].kind, HintKind::kSign);
  EXPECT_EQ(text.substr(0, 0), "");
  EXPECT_EQ(std::string("3+4").substr(sum.hints[0].begin, sum.hints[0].end - sum.hints[0].begin), "+");
}

}  // namespace
}  // namespace teku
