#include "reading/word_table.h"

#include <gtest/gtest.h>

#include "text/chars.h"
#include "test_util.h"

namespace teku {
namespace {

using testing::Arg;
using testing::Shown;

// ２乗 is found too, though the sentence loop reads its digit first.
TEST(WordTable, EveryWordIsFoundAtItsOwnRow) {
  for (const Word& w : kWordTable) EXPECT_EQ(FindWord(w.sjis), &w) << w.utf8;
}

// The first match wins; a word that begins another word must stand before it.
TEST(WordTable, NoWordIsHiddenByAnEarlierOne) {
  for (int i = 0; i < kWordCount; ++i)
    for (int j = i + 1; j < kWordCount; ++j)
      EXPECT_FALSE(kWordTable[j].sjis.starts_with(kWordTable[i].sjis))
          << kWordTable[i].utf8 << " hides " << kWordTable[j].utf8;
}

TEST(WordTable, WordsAreWholeTwoByteCharacters) {
  for (const Word& w : kWordTable) {
    ASSERT_EQ(w.sjis.size() % 2, 0u) << w.utf8;
    for (size_t i = 0; i < w.sjis.size(); i += 2)
      EXPECT_TRUE(IsLeadByte(static_cast<unsigned char>(w.sjis[i]))) << w.utf8;
    EXPECT_LE(w.sjis.size(), 14u);
  }
}

TEST(WordTable, LookupLongerWordsFirstAndOnCharacterBoundaries) {
  struct {
    const char* sjis;
    const char* word;  // UTF-8, or nullptr for none
  } cases[] = {
      {"\x95\xBD\x95\xFB\x8D\xAA\x82\xF0", "平方根"},  // 平方根を
      {"\x95\xBD\x95\xFB", "平方"},
      {"\x8F\xE6\x8D\xAA", "乗根"},
      {"\x8F\xE6\x8E\x5A", "乗算"},
      {"\x8F\xE6", "乗"},
      {"\x8E\xA9\x91\x52\x91\xCE\x90\x94\x82\xCC\x92\xEA", "自然対数の底"},
      {"\x8E\xA9\x91\x52\x91\xCE\x90\x94\x82\xCC", "自然対数"},  // 自然対数の
      {"\x82\xF0", nullptr},                                  // を
      {"\x82", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const Word* w = FindWord(c.sjis);
    if (c.word == nullptr)
      EXPECT_EQ(w, nullptr) << c.sjis;
    else
      EXPECT_TRUE(w != nullptr && w->utf8 == c.word) << c.word;
  }
  // たし inside ... の?? : a word never matches from the second byte of a character.
  EXPECT_EQ(Arg("\xE3\x82\xA2たす"), testing::kStackEmpty);
}

TEST(WordTable, SentencesUseTheTable) {
  testing::ExpectArgs({
      {"3と4をたす", Shown("7")},
      {"10を2でわって3をかける", Shown("15")},
      {"9 平方", Shown("81")},
      {"3 4 加えて", Shown("7")},
      {"3 4 たしざん", Shown("7")},
      {"を", testing::kNothing},
      {"3２乗", testing::kStackEmpty},
      {"5、6をたす", testing::kStackEmpty},
      {"-たす", testing::kMalformed},
      {"3 たす", testing::kStackEmpty},
  });
}

}  // namespace
}  // namespace teku
