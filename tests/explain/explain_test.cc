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

// The table of a Shift-JIS text, in UTF-8 to read.
std::string ShiftJisTable(std::string_view sjis) {
  Output out(-1, Encoding::kShiftJis);
  RunState run(out);
  std::string storage;
  std::vector<Piece> pieces;
  ExplainArgument(run, sjis, storage, pieces);
  Output table(-1, Encoding::kShiftJis);
  WriteExplanation(table, sjis, pieces);
  std::string utf8;
  AppendCp932AsUtf8(table.captured(), utf8);
  return utf8;
}

// Bytes that are no character (a lone lead byte, a lead byte with no trail
// byte after it, a byte that begins none, a pair that CP932 leaves
// unassigned) are written as ＜XX＞, each byte, so that none of them pairs
// with the bracket after it: the table is Shift-JIS text throughout (no
// byte turns into U+FFFD), and each piece stays in its brackets.
// Characters, even rare ones, stay as they are; control characters are ^X.
TEST(Explain, BytesThatAreNoCharacterAreShownByTheirValue) {
  struct {
    std::string sjis;
    std::string cell;
  } cases[] = {
      {"3 \x82", "「＜82＞」"},
      {"\x82" "3", "「＜82＞＜33＞」"},  // (the pair is one character to teku: no 3 is read)
      {"3 \x82 ", "「＜82＞＜20＞」"},
      {"3 \x81\x0A", "「＜81＞＜0A＞」"},
      {"3\x80", "「＜80＞」"},
      {"3\xA0", "「＜A0＞」"},
      {"3\xFD\xFE\xFF", "「＜FD＞＜FE＞＜FF＞」"},
      {"3 \x85\x40", "「＜85＞＜40＞」"},
      {"3 \x82\xA0\x82", "「あ」"},
      {"3 \x82\xA0\x82", "「＜82＞」"},
      {"3 \xB1\xB2", "「ｱｲ」"},
      {"3 \x87\x40", "「①」"},
      {"3 \xF0\x40", "「\xEE\x80\x80」"},  // the user-defined area: U+E000
      {"3\x01", "「^A」"},
  };
  for (const auto& c : cases) {
    std::string table = ShiftJisTable(c.sjis);
    EXPECT_NE(table.find("\n" + c.cell + " "), std::string::npos) << c.cell << " in\n" << table;
    EXPECT_EQ(table.find("\xEF\xBF\xBD"), std::string::npos) << table;
  }
}

// In UTF-8 (which the explanation only meets valid), the same rule: each
// byte that begins no character, and each byte of a sequence cut short.
TEST(Explain, ShownPieceInUtf8) {
  struct {
    std::string piece;
    std::string shown;
  } cases[] = {
      {"あ\x80い", "あ＜80＞い"}, {"\xE3\x81" "A", "＜E3＞＜81＞A"}, {"\xF0\x9F\x98", "＜F0＞＜9F＞＜98＞"},
      {"\xC0\xAF", "＜C0＞＜AF＞"}, {"𠮷 ①", "𠮷 ①"},                {"\t\x7F", "^I^?"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownPiece(c.piece, Encoding::kUtf8), c.shown) << c.shown;
}

}  // namespace
}  // namespace teku
