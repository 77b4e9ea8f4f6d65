#include "operations/dispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "reading/word_table.h"
#include "test_util.h"

namespace teku {
namespace {

// The family table and the dispatcher agree for every word: an arithmetic
// word computes its family's operation whether the sentence loop runs it
// inline or ExecuteWord does, and no other word is taken for one.
TEST(Dispatch, ArithmeticFamiliesAgreeWithTheDispatcher) {
  std::map<ArithmeticFamily, std::set<std::string_view>> families;
  for (const Word& w : kWordTable) {
    Output out(-1, Encoding::kUtf8);
    RunState run(out);
    Push(run, 8);
    Push(run, 2);
    LineBuffer rest;
    ExecuteWord(run, rest, w.op);
    Extended top = 0;
    bool one_value = !run.stop && run.stack.size() == 1 && run.stack.Pop(top);
    std::string sentence = std::string("8 2 ") + std::string(w.utf8);
    switch (FamilyOfWord(w.op)) {
      case ArithmeticFamily::kAdd: EXPECT_TRUE(one_value && top == 10) << w.utf8; break;
      case ArithmeticFamily::kSubtract: EXPECT_TRUE(one_value && top == 6) << w.utf8; break;
      case ArithmeticFamily::kMultiply: EXPECT_TRUE(one_value && top == 16) << w.utf8; break;
      case ArithmeticFamily::kDivide: EXPECT_TRUE(one_value && top == 4) << w.utf8; break;
      case ArithmeticFamily::kNone:
        // 対数 (log of 8 to base 2 = 3) and 乗根 and the rest are no
        // arithmetic word, whatever they leave.
        continue;
    }
    families[FamilyOfWord(w.op)].insert(w.utf8);
    EXPECT_EQ(testing::Arg(sentence), testing::Shown(std::to_string(static_cast<int>(top)))) << w.utf8;
  }
  // Each family is its words, by name: a word missing from its family, or
  // given to another, shows here.
  const std::map<ArithmeticFamily, std::set<std::string_view>> expected = {
      {ArithmeticFamily::kAdd, {"たす", "たし", "加え", "くわえ", "加算", "足", "和"}},
      {ArithmeticFamily::kSubtract, {"ひく", "ひき", "ひい", "引", "減算", "差"}},
      {ArithmeticFamily::kMultiply, {"かけ", "掛", "乗算", "倍", "積"}},
      {ArithmeticFamily::kDivide, {"わる", "わっ", "割", "除算", "商"}},
  };
  EXPECT_EQ(families, expected);
}

}  // namespace
}  // namespace teku
