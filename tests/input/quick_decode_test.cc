/*
 * Checks the quick UTF-8 to CP932 decoder against the system converter at three levels. The first
 * test compares single characters, the second compares what whole sentences evaluate to, and the
 * third checks which result code an input gets. Converted bytes may differ where a character plays
 * no part in evaluation, so sentences are compared by their output, not their bytes.
 */
#include "input/quick_decode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/encoding.h"
#include "text/output.h"
#include "engine/sentence.h"
#include "values/format.h"
#include "test_util.h"
#include "values/run_state.h"

namespace teku {
namespace {


// Bytes 0xA0 to 0xDF fall between the two ranges and count as single. The unsigned parameter
// matters: a plain char such as '\x82' may be negative and would fail both comparisons.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Every character below U+10000, through the system converter: those in the
// table must convert to the table's bytes; every other one must convert to
// one whole character that takes no part in evaluation, so that the geta
// mark in its place is skipped just the same.
TEST(QuickDecode, AgreesWithTheConverterOnEveryCharacter) {
  std::set<std::string> taking_part = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-", ".",
                                       ",", "E", "e", "+", "{", "}", "(", ")"};
  // The set must be complete before the second loop, since a character outside the table may
  // convert to the bytes of a table character with a higher code point.
  for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (uint16_t code = EvaluatedCharCode(cp))
      taking_part.insert(std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
  }
  int in_table = 0;
  for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
    // Surrogates are not characters and have no valid UTF-8 form.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string real = Utf8ToCp932(testing::Utf8Of(cp));
    uint16_t code = EvaluatedCharCode(cp);
    if (code) {
      ++in_table;
      EXPECT_EQ(real, std::string({static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}))
          << "U+" << std::hex << cp;
      continue;
    }
    ASSERT_FALSE(real.empty()) << "U+" << std::hex << cp;
    EXPECT_EQ(taking_part.count(real), 0u) << "U+" << std::hex << cp;
    // 82 A0 passes as a pair and B1 as a single byte, but a lone 82 fails.
    bool whole = (real.size() == 1 && !IsLead(real[0])) ||
                 (real.size() == 2 && IsLead(real[0]));
    EXPECT_TRUE(whole) << "U+" << std::hex << cp;
  }
  // Without this, a lookup that always gave 0 would skip every byte comparison unnoticed.
  EXPECT_GT(in_table, 100);
}

std::string Evaluate(std::string_view sjis) {
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  std::string padded;
  EvaluateLine(run, PaddedCopy(sjis, padded));
  // After a stop, only the output captured so far is returned.
  if (!run.stop) FormatValue(run.stack.IsEmpty() ? -1 : run.stack.At(0), out.buffer());
  return out.captured();
}

TEST(QuickDecode, SentencesEvaluateAsWithTheConverter) {
  const char* sentences[] = {
      "3と4をたす",
      "10を2でわって3をかける",
      "りんご３個（１個１２０円）とみかん５個をかけて、合計する",
      "－５と−６を足した差は？",
      "２の平方根をとって二乗します～",
      "円周率を2で割った正弦は1です¥",
      "１Ｅ＋３と1ｅ－2の積",
      "ｱｲｳ 5 ｴｵ 6 わる",
      "終わり",
      "{コメント}7とか｛注｝8",
      "自然対数の底の自然対数",
      "〓3〓4〓たす",
  };
  for (const char* s : sentences) {
    std::string quick;
    ASSERT_EQ(QuickUtf8ToCp932(s, quick), QuickDecode::kConverted) << s;
    EXPECT_EQ(Evaluate(quick), Evaluate(Utf8ToCp932(s))) << s;
  }
}

// 表 followed directly by 示 goes to the converter, while 3表4示, with a digit between them, is
// converted here.
TEST(QuickDecode, LeavesAnnotationsAndSupplementaryCharactersToTheConverter) {
  std::string out;
  struct {
    const char* text;
    QuickDecode result;
  } cases[] = {
      {"3表示（答え）", QuickDecode::kNeedsConverter},
      {"3😀4", QuickDecode::kNeedsConverter},
      {"1\xF3\xA0\x80\x81" "2", QuickDecode::kNeedsConverter},  // U+E0001 converts to nothing
      {"3表4示", QuickDecode::kConverted},
      {"\x82\xA0", QuickDecode::kNotUtf8},      // Shift-JIS あ
      {"\xC0\xAF", QuickDecode::kNotUtf8},       // overlong
      {"\xE0\x80\xAF", QuickDecode::kNotUtf8},  // overlong
      {"\xED\xA0\x80", QuickDecode::kNotUtf8},  // surrogate
      {"\xE3\x81", QuickDecode::kNotUtf8},       // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(QuickUtf8ToCp932(c.text, out), c.result) << c.text;
}

}  // namespace
}  // namespace teku
