#include "text/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "test_util.h"
#include "text/chars.h"

namespace teku {
namespace {

TEST(IsValidUtf8, StrictForms) {
  struct {
    const char* s;
    bool valid;
  } cases[] = {
      {"", true},
      {"abc", true},
      {"\xE3\x81\x82", true},          // あ
      {"\xF0\x9F\x98\x80", true},      // U+1F600
      {"\xEF\xBB\xBF" "1", true},      // byte-order mark
      {"\xC0\xAF", false},             // overlong
      {"\xE0\x80\xAF", false},         // overlong
      {"\xED\xA0\x80", false},         // surrogate
      {"\xF4\x90\x80\x80", false},     // above U+10FFFF
      {"\xE3\x81", false},             // cut short
      {"\x82\xA0", false},             // Shift-JIS あ
      {"\x80", false},
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.s), c.valid) << c.s;
}

TEST(Utf8ToCp932, ConvertsAndMarksTheUnconvertible) {
  EXPECT_EQ(Utf8ToCp932("3と4をたす"), "3\x82\xC6" "4\x82\xF0\x82\xBD\x82\xB7");
  EXPECT_EQ(Utf8ToCp932("\xEF\xBC\x8D"), "\x81\x7C");  // U+FF0D
  EXPECT_EQ(Utf8ToCp932("\xE2\x88\x92"), "\x81\x7C");  // U+2212
  EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x98\x80" "b"), "a\x81\xAC" "b");
  EXPECT_EQ(Utf8ToCp932("\xEF\xBB\xBF" "5"), "\x81\xAC" "5");
  EXPECT_EQ(Utf8ToCp932(std::string("1\0" "2", 3)), std::string("1\0" "2", 3));
}


// Every code point becomes exactly one CP932 character: its own form, or
// the geta mark; never nothing (glibc's converter alone drops some) and
// never more than one. Alone, and between two others (a dropped one would
// join them).
TEST(Utf8ToCp932, EveryCodePointBecomesOneCharacter) {
  size_t geta = 0;
  std::string out;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string c = testing::Utf8Of(cp);
    Utf8ToCp932(c, out);
    ASSERT_FALSE(out.empty()) << std::hex << static_cast<uint32_t>(cp);
    ASSERT_EQ(CharLength(out), out.size()) << std::hex << static_cast<uint32_t>(cp);
    if (out == "\x81\xAC") ++geta;
    const std::string alone = out;
    Utf8ToCp932("a" + c + "b", out);
    ASSERT_EQ(out, "a" + alone + "b") << std::hex << static_cast<uint32_t>(cp);
  }
  EXPECT_GT(geta, 1000000u);
}

TEST(Utf8ToCp932, TagCharactersAreUnconvertibleCharacters) {
  using testing::Arg;
  using testing::Input;
  const std::string tag = "\xF3\xA0\x80\x81", last_tag = "\xF3\xA0\x81\xBF";
  EXPECT_EQ(Utf8ToCp932(tag + "1" + last_tag), "\x81\xAC" "1\x81\xAC");
  EXPECT_EQ(Utf8ToCp932("\xF3\xA0\x82\x80"), "\x81\xAC");  // U+E0080, not a tag
  // In a sentence: a character like 〓, not nothing between 3 and 4.
  EXPECT_EQ(Arg("3" + tag + "4 たす"), Arg("3〓4 たす"));
  EXPECT_NE(Arg("3" + tag + "4 たす"), Arg("34 たす"));
  // It is no end word.
  EXPECT_EQ(Input("終わり" + tag + "\n1 2 たす\n"), Input("終わり〓\n1 2 たす\n"));
  EXPECT_NE(Input("終わり" + tag + "\n1 2 たす\n"), Input("終わり\n1 2 たす\n"));
}

// Each thread has converters of its own: conversions in many threads at
// once give what one thread gives.
TEST(Utf8ToCp932, ThreadsConvertIndependently) {
  std::string text;
  for (char32_t cp = 0x3041; cp < 0x3100; ++cp) text += testing::Utf8Of(cp);
  text += "\xF0\x9F\x98\x80";
  const std::string expected = Utf8ToCp932(text);
  std::string back_expected;
  AppendCp932AsUtf8(expected, back_expected);
  std::vector<int> good(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        std::string back;
        std::string sjis = Utf8ToCp932(text);
        AppendCp932AsUtf8(sjis, back);
        good[t] += sjis == expected && back == back_expected;
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(good[t], 200) << t;
}

TEST(AppendCp932AsUtf8, ConvertsAndReplacesInvalid) {
  std::string out;
  AppendCp932AsUtf8("\x82\xA0", out);
  EXPECT_EQ(out, "あ");
  out.clear();
  AppendCp932AsUtf8("a\x82", out);
  EXPECT_EQ(out, "a\xEF\xBF\xBD");
}

TEST(LocaleEncoding, Codesets) {
  struct {
    const char* name;
    Encoding e;
  } cases[] = {
      {"ja_JP.SJIS", Encoding::kShiftJis},   {"ja_JP.sjis", Encoding::kShiftJis},
      {"ja_JP.Shift_JIS", Encoding::kShiftJis}, {"ja_JP.CP932", Encoding::kShiftJis},
      {"ja_JP.WINDOWS-31J", Encoding::kShiftJis}, {"ja_JP.UTF-8", Encoding::kUtf8},
      {"C", Encoding::kUtf8},                 {"POSIX", Encoding::kUtf8},
      {"ja_JP.eucJP", Encoding::kUtf8},      {"ja_JP.SJIS@x", Encoding::kShiftJis},
      // Case, '-' and '_' make no difference.
      {"ja_JP.Shift-JIS", Encoding::kShiftJis}, {"ja_JP.CP-932", Encoding::kShiftJis},
      {"ja_JP.Windows31J", Encoding::kShiftJis}, {"ja_JP.windows_31j", Encoding::kShiftJis},
      {"ja_JP.ShiftJIS", Encoding::kShiftJis}, {"ja_JP.s-jis", Encoding::kShiftJis},
      {"ja_JP.cp_932@euro", Encoding::kShiftJis}, {"ja_JP.utf8", Encoding::kUtf8},
      {"ja_JP.SHIFT", Encoding::kUtf8},       {"ja_JP.CP9320", Encoding::kUtf8},
      {"ja_JP.", Encoding::kUtf8},            {"ja_JP.-_-", Encoding::kUtf8},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodingOfLocaleName(c.name), c.e) << c.name;
}

TEST(Encodings, OutputFollowsTheMostRecentNonAsciiInput) {
  using testing::Arg;
  using testing::Input;
  // UTF-8 in, UTF-8 out; Shift-JIS in, Shift-JIS out.
  EXPECT_EQ(Arg("たす"), testing::kStackEmpty);
  EXPECT_EQ(Arg("\x82\xBD\x82\xB7"), "\x83\x58\x83\x5E\x83\x62\x83\x4E\x82\xAA\x8B\xF3\x82\xC5\x82\xB7\n");
  // Before any non-ASCII text, the locale decides.
  EXPECT_EQ(Input("", Encoding::kShiftJis),
            "\x83\x58\x83\x5E\x83\x62\x83\x4E\x82\xC9\x82\xCD\x89\xBD\x82\xE0\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n");
  EXPECT_EQ(Input("", Encoding::kUtf8), testing::kNothing);
  // A later ASCII line keeps the encoding of the last non-ASCII one.
  EXPECT_EQ(Input("\x82\xA0\n-\n", Encoding::kUtf8),
            "\x90\x94\x92\x6C\x95\x5C\x8C\xBB\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n");
  EXPECT_EQ(Input("\x82\xA0\nあ\n-\n", Encoding::kShiftJis), testing::kMalformed);
  // Full-width minus in UTF-8 reads as a sign.
  EXPECT_EQ(Arg("－5"), "-5.000000000E+0000\n");
  EXPECT_EQ(Arg("\xE2\x88\x92" "5"), "-5.000000000E+0000\n");
  // A character without a Shift-JIS form is ignored.
  EXPECT_EQ(Arg("1😀2"), testing::Shown("2"));
}

}  // namespace
}  // namespace teku
