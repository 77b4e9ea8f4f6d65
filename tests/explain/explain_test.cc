#include "explain/explain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explain/explain_table.h"
#include "text/encoding.h"
#include "text/output.h"

namespace teku {
namespace {

std::vector<Piece> PiecesOf(std::string_view text, std::string& /*unused*/) {
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  std::string storage;
  std::vector<Piece> pieces;
  ExplainArgument(run, text, storage, pieces);
  return pieces;
}

// The ranges point into the text as given, also where the conversion
// changes the length of a character: half-width katakana are three bytes
// in UTF-8 and one in Shift-JIS, a character with no Shift-JIS form four
// bytes and the two of 〓.
TEST(Explain, RangesAreThoseOfTheTextAsGiven) {
  struct {
    std::string text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"ｱｲ3たす", {"ｱｲ", "3", "たす"}},
      {"𠮷3é4", {"𠮷", "3", "é", "4"}},
      {"３ｴ4", {"３", "ｴ", "4"}},
      {"\xB1\xB2" "3", {"\xB1\xB2", "3"}},  // ｱｲ in Shift-JIS
  };
  for (const auto& c : cases) {
    std::string copy;
    std::vector<std::string> got;
    for (const Piece& p : PiecesOf(c.text, copy)) got.push_back(c.text.substr(p.begin, p.end - p.begin));
    EXPECT_EQ(got, c.pieces) << c.text;
  }
}

// A stack of more than six values keeps its two lowest and four highest.
TEST(Explain, LongStacksAreShortenedInTheMiddle) {
  std::string copy;
  std::vector<Piece> pieces = PiecesOf("1 2 3 4 5 6 7 8 9", copy);
  ASSERT_EQ(pieces.back().kind, PieceKind::kNumber);
  const StackSnapshot& s = pieces.back().stack;
  EXPECT_EQ(s.depth, 9u);
  ASSERT_EQ(s.count, 6u);
  EXPECT_TRUE(s.shortened());
  const Extended expected[] = {1, 2, 6, 7, 8, 9};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(s.values[i], expected[i]) << i;
  const StackSnapshot& six = pieces[10].stack;  // after 6
  EXPECT_EQ(six.depth, 6u);
  EXPECT_FALSE(six.shortened());
}

TEST(Explain, CharacterClasses) {
  struct {
    std::string utf8;
    CharClass c;
  } cases[] = {{" ", CharClass::kSpace},    {"\t", CharClass::kSpace},    {"　", CharClass::kSpace},
               {"の", CharClass::kHiragana}, {"ん", CharClass::kHiragana}, {"プ", CharClass::kKatakana},
               {"ー", CharClass::kKatakana}, {"ｱ", CharClass::kKatakana},  {"円", CharClass::kKanji},
               {"々", CharClass::kKanji},    {"x", CharClass::kLetter},    {"Ｅ", CharClass::kLetter},
               {"×", CharClass::kOther},    {"、", CharClass::kOther},    {"①", CharClass::kOther}};
  for (const auto& c : cases) EXPECT_EQ(ClassOf(Utf8ToCp932(c.utf8)), c.c) << c.utf8;
}

TEST(Explain, DisplayWidths) {
  struct {
    std::string utf8;
    size_t width;
  } cases[] = {{"abc", 3}, {"字句", 4}, {"「3」", 5}, {"ｱｲ", 2}, {"😀", 2}, {"é", 1}, {"…", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(TextWidth(c.utf8, Encoding::kUtf8), c.width) << c.utf8;
    // (Shift-JIS has none of the last three, and … is two columns there.)
    if (c.utf8 != "😀" && c.utf8 != "é" && c.utf8 != "…") {
      EXPECT_EQ(TextWidth(Utf8ToCp932(c.utf8), Encoding::kShiftJis), c.width) << c.utf8;
    }
  }
}

}  // namespace
}  // namespace teku
