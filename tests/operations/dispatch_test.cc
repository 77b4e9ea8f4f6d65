#include "operations/dispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/lines.h"
#include "reading/word_table.h"
#include "test_util.h"
#include "text/encoding.h"
#include "text/line_buffer.h"

namespace teku {
namespace {

// What each word does, written from the description of the calculator's
// vocabulary, not from the word table: the name of its operation and the
// family that defines it. Words with one name are synonyms.
struct Meaning {
  const char* word;
  const char* name;
  Family family;
};

constexpr Family kArith = Family::kArithmetic, kExpLog = Family::kExpLog, kTrig = Family::kTrigonometric,
                 kHyper = Family::kHyperbolic, kComb = Family::kCombinatorial;

const Meaning kMeanings[] = {
    {"たす", "加算", kArith}, {"たし", "加算", kArith}, {"加え", "加算", kArith}, {"くわえ", "加算", kArith},
    {"加算", "加算", kArith}, {"足", "加算", kArith}, {"和", "加算", kArith},
    {"ひく", "減算", kArith}, {"ひき", "減算", kArith}, {"ひい", "減算", kArith}, {"引", "減算", kArith},
    {"減算", "減算", kArith}, {"差", "減算", kArith},
    {"かけ", "乗算", kArith}, {"掛", "乗算", kArith}, {"乗算", "乗算", kArith}, {"倍", "乗算", kArith},
    {"積", "乗算", kArith},
    {"わる", "除算", kArith}, {"わっ", "除算", kArith}, {"割", "除算", kArith}, {"除算", "除算", kArith},
    {"商", "除算", kArith},
    {"絶対値", "絶対値", kArith}, {"小数部", "小数部分", kArith}, {"正数部", "整数部分", kArith},
    {"自然対数の底", "自然対数の底 e", kArith}, {"円周率", "円周率 π", kArith},
    {"２乗", "2 乗", kArith}, {"自乗", "2 乗", kArith}, {"二乗", "2 乗", kArith}, {"平方", "2 乗", kArith},
    {"逆数", "逆数", kArith}, {"符号反転", "符号反転", kArith}, {"複写", "複写", kArith}, {"破棄", "破棄", kArith},
    {"合計", "合計", kArith}, {"平均", "平均", kArith}, {"ご破算", "スタックを空にする", kArith},
    {"御破算", "スタックを空にする", kArith}, {"全表示", "全表示", kArith}, {"表示", "表示", kArith},
    {"指数", "指数関数", kExpLog}, {"平方根", "平方根", kExpLog}, {"乗根", "累乗根", kExpLog},
    {"乗", "累乗", kExpLog}, {"自然対数", "自然対数", kExpLog}, {"常用対数", "常用対数", kExpLog},
    {"対数", "対数", kExpLog},
    {"正弦", "正弦", kTrig}, {"余弦", "余弦", kTrig}, {"正接", "正接", kTrig}, {"正割", "正割", kTrig},
    {"余割", "余割", kTrig}, {"余接", "余接", kTrig}, {"逆正弦", "逆正弦", kTrig}, {"逆余弦", "逆余弦", kTrig},
    {"逆正接", "逆正接", kTrig}, {"逆正割", "逆正割", kTrig}, {"逆余割", "逆余割", kTrig},
    {"逆余接", "逆余接", kTrig},
    {"双曲線正弦", "双曲線正弦", kHyper}, {"双曲線余弦", "双曲線余弦", kHyper}, {"双曲線正接", "双曲線正接", kHyper},
    {"双曲線余接", "双曲線余接", kHyper}, {"双曲線正割", "双曲線正割", kHyper}, {"双曲線余割", "双曲線余割", kHyper},
    {"逆双曲線正弦", "逆双曲線正弦", kHyper}, {"逆双曲線余弦", "逆双曲線余弦", kHyper},
    {"逆双曲線正接", "逆双曲線正接", kHyper}, {"逆双曲線正割", "逆双曲線正割", kHyper},
    {"逆双曲線余割", "逆双曲線余割", kHyper}, {"逆双曲線余接", "逆双曲線余接", kHyper},
    {"順列", "順列", kComb}, {"重複順列", "重複順列", kComb}, {"組み合わせ", "組合せ", kComb},
    {"組合せ", "組合せ", kComb}, {"重複組み合わせ", "重複組合せ", kComb}, {"重複組合せ", "重複組合せ", kComb},
    {"階乗", "階乗", kComb}, {"余剰", "剰余", kComb}, {"余り", "剰余", kComb}, {"あまり", "剰余", kComb},
};

const Word* RowOf(std::string_view utf8) {
  for (const Word& w : kWordTable)
    if (w.utf8 == utf8) return &w;
  return nullptr;
}

// Every word of the table is described above, once, and the lookup finds it
// at its own row and takes it to an operation of the described name and
// family. Words of one name reach one operation, and words of different
// names different ones.
TEST(Dispatch, EverySpellingReachesTheOperationItNames) {
  ASSERT_EQ(std::size(kMeanings), std::size(kWordTable));
  std::map<std::string, Operation> by_name;
  std::set<std::string> words;
  for (const Meaning& m : kMeanings) {
    SCOPED_TRACE(m.word);
    EXPECT_TRUE(words.insert(m.word).second);
    const Word* row = RowOf(m.word);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(FindWord(row->sjis), row);
    EXPECT_EQ(Utf8ToCp932(m.word), row->sjis);
    EXPECT_EQ(OperationName(row->op), m.name);
    EXPECT_EQ(FamilyOf(row->op), m.family);
    auto [it, fresh] = by_name.emplace(m.name, row->op);
    EXPECT_EQ(it->second, row->op) << "a synonym of another operation";
  }
  // One name a operation, and every operation has words.
  EXPECT_EQ(by_name.size(), static_cast<size_t>(kOperationCount));
  std::set<Operation> operations;
  for (const auto& [name, op] : by_name) operations.insert(op);
  EXPECT_EQ(operations.size(), by_name.size());
}

TEST(Dispatch, TheOperationTableNamesEveryOperationOnce) {
  EXPECT_EQ(OperationName(Operation::kNone), "");
  EXPECT_EQ(FamilyOf(Operation::kNone), Family::kNone);
  std::set<std::string_view> names;
  for (int i = 1; i <= kOperationCount; ++i) {
    const auto op = static_cast<Operation>(i);
    EXPECT_TRUE(names.insert(OperationName(op)).second) << i;
    EXPECT_NE(FamilyOf(op), Family::kNone) << i;
    EXPECT_EQ(IsArithmetic(op), FamilyOf(op) == Family::kArithmetic && i <= 4) << i;
  }
  // The ids of the public interface.
  EXPECT_EQ(OperationName(Operation::kAdd), "加算");
  EXPECT_EQ(OperationName(Operation::kDivide), "除算");
  EXPECT_EQ(OperationName(Operation::kDrop), "破棄");
}

// What a sentence leaves: the stack's values by their bits (top first), the
// output and the report.
struct Outcome {
  std::vector<std::string> stack;
  std::string output;
  StopCause cause = StopCause::kNone;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  os << "[";
  for (const std::string& v : o.stack) os << v << " ";
  return os << "] \"" << o.output << "\" cause " << static_cast<int>(o.cause);
}

Outcome Collect(RunState& run, Output& out) {
  Outcome o;
  o.cause = run.cause;
  Extended v;
  while (run.stack.Pop(v)) o.stack.push_back(testing::Hex(v));
  // Shift-JIS input is answered in Shift-JIS: compared as UTF-8.
  if (out.encoding() == Encoding::kShiftJis)
    AppendCp932AsUtf8(out.captured(), o.output);
  else
    o.output = out.captured();
  return o;
}

// The sentence evaluated by the sentence loop, in UTF-8 or in Shift-JIS.
Outcome BySentence(const std::string& operands, std::string_view word, bool sjis) {
  std::string text = operands + " " + std::string(word) + "(注)";
  if (sjis) text = Utf8ToCp932(text);
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  std::string storage;
  EvaluateArgument(run, text, storage);
  return Collect(run, out);
}

// The operands pushed and the word's operation executed by the dispatcher.
Outcome ByDispatch(const std::string& operands, const Word& word) {
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  std::string storage;
  EvaluateArgument(run, operands, storage);
  // The line is Shift-JIS, as the sentence loop holds it: (注) after the word.
  std::string storage_after;
  LineBuffer rest = PaddedCopy("(\x92\x8D)", storage_after);
  ExecuteWord(run, rest, word.op);
  return Collect(run, out);
}

// Synonyms do the same thing, bit for bit, however they are reached: each
// word's sentence, in either encoding, leaves what the first word of its
// operation leaves, and what the dispatcher leaves for the same operands
// (the sentence loop runs the arithmetic words inline). ２乗 is never read
// as a word in a sentence (its digit is a number), so only the dispatcher
// runs it.
TEST(Dispatch, SynonymsGiveIdenticalResults) {
  const std::string kOperands[] = {"8 2", "0.3 7", "-2.5 0.75", "5 0", "1", "", "3 1e4000"};
  std::map<Operation, const Word*> first;
  for (const Word& w : kWordTable) first.emplace(w.op, &w);
  for (const Word& w : kWordTable) {
    const Word& canonical = *first.at(w.op);
    for (const std::string& operands : kOperands) {
      SCOPED_TRACE(std::string(w.utf8) + " on \"" + operands + "\"");
      const Outcome dispatched = ByDispatch(operands, w);
      EXPECT_EQ(dispatched, ByDispatch(operands, canonical));
      if (w.utf8 == "２乗") continue;
      EXPECT_EQ(BySentence(operands, w.utf8, false), dispatched);
      EXPECT_EQ(BySentence(operands, w.utf8, true), dispatched);
    }
  }
}

// The outcomes above differ between operations: a test that compared
// nothing would pass on any table.
TEST(Dispatch, DifferentOperationsGiveDifferentResults) {
  EXPECT_NE(BySentence("8 2", "たす", false), BySentence("8 2", "ひく", false));
  EXPECT_NE(BySentence("8 2", "かけ", false), BySentence("8 2", "わる", false));
  EXPECT_NE(BySentence("0.3", "正弦", false), BySentence("0.3", "余弦", false));
  EXPECT_EQ(BySentence("8 2", "わる", false).stack, std::vector<std::string>{testing::Hex(4)});
}

}  // namespace
}  // namespace teku
