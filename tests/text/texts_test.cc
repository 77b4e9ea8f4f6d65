#include "text/texts.h"

#include <gtest/gtest.h>

#include <string>

#include "reading/word_table.h"
#include "text/encoding.h"

namespace teku {
namespace {

std::string Decoded(std::string_view sjis) {
  std::string utf8;
  AppendCp932AsUtf8(sjis, utf8);
  return utf8;
}

// The Shift-JIS form the compiler works out is what the system converter
// (iconv, or the table in a build without it) makes of the UTF-8, and it
// reads back as the same text.
void ExpectForms(const Text& t) {
  EXPECT_EQ(t.sjis, Utf8ToCp932(t.utf8)) << t.utf8;
  EXPECT_EQ(Decoded(t.sjis), t.utf8) << t.utf8;
  // The bytes after the form are a NUL, not part of it.
  EXPECT_EQ(t.sjis.data()[t.sjis.size()], '\0') << t.utf8;
}

TEST(Texts, EveryFixedTextIsItsUtf8InShiftJis) {
  for (const Text* t : {&texts::kStackEmpty, &texts::kMalformed, &texts::kOutOfRange, &texts::kNothingOnStack,
                        &texts::kOutOfMemory, &texts::kLimit})
    ExpectForms(*t);
  for (const Text& t : texts::kHelp) ExpectForms(t);
  for (const Text& t : texts::kEndWords) ExpectForms(t);
  for (const Word& w : kWordTable) ExpectForms({w.sjis, w.utf8});
  for (const Text& t : {"（"_text, "）"_text, "｛"_text, "｝"_text, "　"_text, "〓"_text}) ExpectForms(t);
}

// CP932 writes both Unicode minus signs (U+FF0D and U+2212) as one
// character, which reads back as the first: the form is still the
// converter's, and each character of the text is one character of the form.
TEST(Texts, NumberCharsTakeTheConvertersCodes) {
  const Text& chars = texts::kNumberAndBracketChars;
  EXPECT_EQ(chars.sjis, Utf8ToCp932(chars.utf8));
  EXPECT_EQ(Utf8ToCp932(Decoded(chars.sjis)), chars.sjis);
  EXPECT_EQ("－"_text.sjis, "−"_text.sjis);
  EXPECT_EQ(Decoded("−"_text.sjis), "－");
  // Every character is a full-width one: two bytes each.
  size_t characters = 0;
  for (size_t i = 0; i < chars.utf8.size(); ++i) characters += (static_cast<unsigned char>(chars.utf8[i]) & 0xC0) != 0x80;
  EXPECT_EQ(chars.sjis.size(), 2 * characters);
}

// Plain ASCII stays as it is, and a text of mixed widths keeps its order.
TEST(Texts, AsciiKeepsItsBytes) {
  EXPECT_EQ("teku <textfile.txt  "_text.sjis, "teku <textfile.txt  ");
  EXPECT_EQ("teku <textfile.txt  "_text.utf8, "teku <textfile.txt  ");
  const Text mixed = "a。b"_text;
  EXPECT_EQ(mixed.sjis.front(), 'a');
  EXPECT_EQ(mixed.sjis.back(), 'b');
  EXPECT_EQ(mixed.sjis.substr(1, 2), "。"_text.sjis);
}

// The column a character is shown in at a console: Shift-JIS is written one
// column for each byte (a two-byte character is a full-width one).
size_t ColumnOf(std::string_view sjis, std::string_view what) {
  size_t at = sjis.find(what);
  return at == std::string_view::npos ? 0 : at;
}

// The three ways of starting teku are listed with their colons one below
// the other, in either encoding's console.
TEST(Texts, HelpColonsLineUp) {
  const std::string_view colon = "："_text.sjis;
  size_t column = ColumnOf(texts::kHelp[3].sjis, colon);
  EXPECT_GT(column, 0u);
  for (int i = 4; i < 6; ++i) EXPECT_EQ(ColumnOf(texts::kHelp[i].sjis, colon), column) << texts::kHelp[i].utf8;
  // In UTF-8 the same columns: one for each ASCII byte, two for each
  // Japanese character.
  for (int i = 3; i < 6; ++i) {
    std::string_view line = texts::kHelp[i].utf8;
    size_t width = 0;
    for (size_t j = 0; j < line.find("："); ++j) {
      unsigned char c = static_cast<unsigned char>(line[j]);
      width += c < 0x80 ? 1 : (c & 0xC0) == 0xC0 ? 2 : 0;
    }
    EXPECT_EQ(width, column) << line;
  }
}

}  // namespace
}  // namespace teku
