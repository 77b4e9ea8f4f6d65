#include "text/cp932/cp932_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "test_util.h"
#include "text/encoding.h"

namespace teku {
namespace {

std::string Hex(std::string_view s) {
  std::string h;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X ", c);
    h += b;
  }
  return h;
}

// The table is iconv's: every code point converts to the same bytes, the
// geta mark included (the emoji, the tag characters iconv drops, the
// private-use area beyond CP932's).
TEST(Cp932Table, EveryCodePointAsIconv) {
  std::string by_table;
  size_t geta = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string c = testing::Utf8Of(cp);
    by_table.clear();
    TableUtf8ToCp932(c, by_table);
    ASSERT_EQ(by_table, Utf8ToCp932(c)) << "U+" << std::hex << static_cast<uint32_t>(cp);
    if (by_table == "\x81\xAC") ++geta;
  }
  // 〓 itself and everything CP932 lacks.
  EXPECT_GT(geta, size_t{1000000});
}

// Every one- and two-byte sequence decodes as iconv decodes it: characters,
// and U+FFFD for what is none, with the same number of bytes taken.
TEST(Cp932Table, EveryOneAndTwoByteSequenceAsIconv) {
  std::string by_table, by_iconv;
  for (int a = 0; a < 256; ++a) {
    for (int b = -1; b < 256; ++b) {
      std::string s(1, static_cast<char>(a));
      if (b >= 0) s += static_cast<char>(b);
      by_table.clear();
      by_iconv.clear();
      TableAppendCp932AsUtf8(s, by_table);
      AppendCp932AsUtf8(s, by_iconv);
      ASSERT_EQ(Hex(by_table), Hex(by_iconv)) << "CP932 " << Hex(s);
    }
  }
}

// Longer texts: where one sequence ends decides where the next begins.
TEST(Cp932Table, RandomTextsAsIconv) {
  std::mt19937 rng(932);
  const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x81, 0x82, 0x85, 0x87, 0x9F, 0xA0,
                                       0xA1, 0xDF, 0xE0, 0xEA, 0xED, 0xEF, 0xF0, 0xFA, 0xFC, 0xFD, 0xFF};
  std::string s, by_table, by_iconv, utf8_table;
  for (int n = 0; n < 20000; ++n) {
    s.clear();
    int len = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < len; ++i)
      s += static_cast<char>(rng() % 2 ? interesting[rng() % std::size(interesting)] : rng() % 256);
    by_table.clear();
    by_iconv.clear();
    TableAppendCp932AsUtf8(s, by_table);
    AppendCp932AsUtf8(s, by_iconv);
    ASSERT_EQ(Hex(by_table), Hex(by_iconv)) << "CP932 " << Hex(s);
    // And back: valid UTF-8 of those characters to CP932.
    utf8_table.clear();
    TableUtf8ToCp932(by_iconv, utf8_table);
    ASSERT_EQ(Hex(utf8_table), Hex(Utf8ToCp932(by_iconv))) << "UTF-8 " << Hex(by_iconv);
  }
}

}  // namespace
}  // namespace teku
