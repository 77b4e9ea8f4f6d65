#include "reading/completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/encoding.h"

namespace teku {
namespace {

std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8); }

std::vector<std::string> Strings(const std::vector<std::string_view>& v) {
  return std::vector<std::string>(v.begin(), v.end());
}

// Each case: the text before the cursor, the tail that is completed, the
// words it begins (in table order, then the end words).
struct Case {
  const char* before;
  const char* tail;
  std::vector<std::string> words;
};

const Case kCases[] = {
    {"5の階", "階", {"階乗"}},
    {"逆双曲線余", "逆双曲線余", {"逆双曲線余弦", "逆双曲線余割", "逆双曲線余接"}},
    // The longest tail wins: 双曲線正 inside 逆双曲線正 is not taken.
    {"3の逆双曲線正", "逆双曲線正", {"逆双曲線正弦", "逆双曲線正接", "逆双曲線正割"}},
    {"2の平方", "平方", {"平方根", "平方"}},
    {"乗", "乗", {"乗算", "乗根", "乗"}},
    {"自然", "自然", {"自然対数の底", "自然対数"}},
    {"終", "終", {"終わり", "終了"}},
    {"お", "お", {"おわり"}},
    {"たす", "たす", {"たす"}},
    {"２", "２", {"２乗"}},
    {"3 組", "組", {"組み合わせ", "組合せ"}},
    // No tail begins a word: nothing, and never a file name.
    {"RE", "", {}},
    {"3と4を", "", {}},
    {"", "", {}},
    {"5 ", "", {}},
};

TEST(Completion, LongestTailThatBeginsAWord) {
  for (const Case& c : kCases) {
    for (Encoding e : {Encoding::kUtf8, Encoding::kShiftJis}) {
      std::string before = e == Encoding::kUtf8 ? std::string(c.before) : Sjis(c.before);
      std::string tail = e == Encoding::kUtf8 ? std::string(c.tail) : Sjis(c.tail);
      std::vector<std::string> words;
      for (const std::string& w : c.words) words.push_back(e == Encoding::kUtf8 ? w : Sjis(w));
      Completion got = CompleteWord(before, e);
      EXPECT_EQ(before.substr(got.tail), tail) << c.before;
      EXPECT_EQ(Strings(got.words), words) << c.before << (e == Encoding::kUtf8 ? " utf-8" : " sjis");
    }
  }
}

// Tails begin only at character boundaries. In Shift-JIS a trail byte can
// equal a lead byte: 0x88 0x89 is one character, and the bytes after its
// lead, 0x89 0x7E 0x8E 0xFC, would read 円周, the beginning of 円周率.
TEST(Completion, TailsBeginAtCharacterBoundaries) {
  EXPECT_TRUE(CompleteWord("\x88\x89\x7E\x8E\xFC", Encoding::kShiftJis).words.empty());
  // The same bytes after a one-byte character are ~ and then 円周.
  Completion c = CompleteWord("\x7E\x89\x7E\x8E\xFC", Encoding::kShiftJis);
  EXPECT_EQ(c.tail, 1u);
  EXPECT_EQ(Strings(c.words), std::vector<std::string>{Sjis("円周率")});
  // UTF-8: a continuation byte never starts a tail, and a character cut
  // short at the cursor is still a beginning.
  std::string kai = "5階";
  EXPECT_TRUE(CompleteWord("5" + kai.substr(2), Encoding::kUtf8).words.empty());
  c = CompleteWord(kai.substr(0, 3), Encoding::kUtf8);
  EXPECT_EQ(c.tail, 1u);
  EXPECT_EQ(Strings(c.words), std::vector<std::string>{"階乗"});
}

TEST(Completion, CommonBeginningEndsAtACharacter) {
  struct {
    std::vector<std::string> words;
    std::string common;
  } cases[] = {
      {{"逆双曲線余弦", "逆双曲線余割", "逆双曲線余接"}, "逆双曲線余"},
      {{"平方根", "平方"}, "平方"},
      {{"階乗"}, "階乗"},
      {{"余弦", "余接"}, "余"},
      // 弦 and 割 share their first UTF-8 byte (E5 BC A6, E5 89 B2): never
      // half a character.
      {{"正弦", "正割"}, "正"},
      {{"たす", "たし"}, "た"},
  };
  for (const auto& c : cases) {
    std::vector<std::string_view> utf8(c.words.begin(), c.words.end());
    EXPECT_EQ(CommonBeginning(utf8, Encoding::kUtf8), c.common);
    std::vector<std::string> sjis;
    for (const std::string& w : c.words) sjis.push_back(Sjis(w));
    std::vector<std::string_view> views(sjis.begin(), sjis.end());
    EXPECT_EQ(std::string(CommonBeginning(views, Encoding::kShiftJis)), Sjis(c.common)) << c.common;
  }
  // In Shift-JIS, た (0x82 0xBD) and ち (0x82 0xBF) share a lead byte.
  std::vector<std::string_view> kana = {"\x82\xBD", "\x82\xBF"};
  EXPECT_EQ(CommonBeginning(kana, Encoding::kShiftJis), "");
}

TEST(Completion, DisplayWidth) {
  EXPECT_EQ(DisplayWidth("逆双曲線余弦", Encoding::kUtf8), 12u);
  EXPECT_EQ(DisplayWidth("２乗", Encoding::kUtf8), 4u);
  EXPECT_EQ(DisplayWidth(Sjis("逆双曲線余弦"), Encoding::kShiftJis), 12u);
  EXPECT_EQ(DisplayWidth("ab", Encoding::kUtf8), 2u);
}

}  // namespace
}  // namespace teku
