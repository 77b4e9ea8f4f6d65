/*
 * Checks how Shift-JIS text is cut into characters and comments, first by calling TakeChar and
 * SkipComment on a line they shorten in place, then through whole runs that take UTF-8 sentences.
 */
#include "text/chars.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace teku {
namespace {

// 0x82, 0xE0 and 0xFC take the next byte with them; 0x80, 0xA0 and 0xFD stand alone, as does a
// lead byte that ends the line.
TEST(TakeChar, OneOrTwoBytes) {
  struct {
    const char* text;
    const char* taken;
  } cases[] = {
      {"ab", "a"},      {"\x82\xA0x", "\x82\xA0"}, {"\xE0\x40", "\xE0\x40"},
      {"\xFC\x40", "\xFC\x40"}, {"\x80\x40", "\x80"}, {"\xA0\x40", "\xA0"},
      {"\xFD\x40", "\xFD"}, {"\x82", "\x82"},  {"", ""},
  };
  for (const auto& c : cases) {
    LineBuffer line = c.text;
    EXPECT_EQ(TakeChar(line), c.taken) << c.text;
    EXPECT_EQ(line, std::string_view(c.text).substr(std::string_view(c.taken).size()));
  }
}

// Only a comment at the very start is skipped, and an unclosed one empties the line.
TEST(SkipComment, Brackets) {
  struct {
    const char* text;
    const char* rest;
  } cases[] = {
      {"{memo}5", "5"},
      {"\x81\x6Fmemo}5", "5"},          // ｛memo}
      {"{memo\x81\x70" "5", "5"},       // {memo｝
      {"{a{b}c}", "c}"},                 // no nesting
      {"{open", ""},
      {"{\x83\x7D}5", "5"},              // マ (0x83 0x7D) is not a closing bracket
      {"x{a}", "x{a}"},
      {"", ""},
  };
  for (const auto& c : cases) {
    LineBuffer line = c.text;
    SkipComment(line);
    EXPECT_EQ(line, c.rest) << c.text;
  }
}

TEST(SentenceLoop, CommentsAndIgnoredCharacters) {
  using testing::Arg;
  using testing::Shown;
  EXPECT_EQ(Arg("{メモ}5"), Shown("5"));
  EXPECT_EQ(Arg("｛メモ}5"), Shown("5"));
  EXPECT_EQ(Arg("{メモ"), testing::kNothing);
  // Read alone, 0x7B is '{' and would swallow the 5.
  EXPECT_EQ(Arg("ボ5"), Shown("5"));  // ボ is 0x83 0x7B: never split
  // The comment separates the numbers, so the result is not 1234.
  EXPECT_EQ(Arg("12{注}34"), Shown("34"));
  EXPECT_EQ(Arg("{a}{3}"), Shown("3"));
  EXPECT_EQ(Arg("終わり"), testing::kNothing);
  EXPECT_EQ(Arg("HELP"), testing::kNothing);
}

}  // namespace
}  // namespace teku
