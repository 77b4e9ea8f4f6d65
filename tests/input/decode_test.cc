#include "input/decode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/encoding.h"
#include "program/run.h"
#include "values/run_state.h"

namespace teku {
namespace {

// The text with the padding after it; `after` is put first in the padding,
// where no check may look.
bool Direct(std::string_view text, std::string_view after = "") {
  std::string s(text);
  s += after;
  s.append(kLinePadding, '\n');
  return IsDirectUtf8(std::string_view(s.data(), text.size()));
}

// What the checks mean, a character at a time: where the first character
// that fails them begins, or the size of the text.
size_t FirstFault(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c < 0xE1 || c > 0xEF || c == 0xED || s.size() - i < 3) return i;
    for (size_t k = 1; k < 3; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i;
    i += 3;
  }
  return s.size();
}

bool DirectByHand(std::string_view s) { return FirstFault(s) == s.size(); }

TEST(DirectUtf8, AsciiAndThreeByteCharactersOnly) {
  struct {
    const char* text;
    const char* after;
    bool direct;
  } cases[] = {
      {"", "", true},
      {"12.5 3 かけ 4 たす 7 わる", "", true},
      {"平方根、正弦。ＡＢＣ｛｝", "", true},
      {"3\r4\n5", "", true},
      {"3×4", "", false},                // a two-byte character
      {"\xE0\xA4\x85", "", false},       // valid, but E0 limits its second byte
      {"\xED\x9F\xBF", "", false},       // valid, but ED limits its second byte
      {"3😀4", "", false},               // four bytes
      {"\xE3\x81", "\x82", false},        // cut short at the end, whatever follows
      {"\xE3\x81" "a", "", false},
      {"a\xE3", "\x81\x82", false},
      {"\x81\x82", "", false},            // continuation bytes with no lead
      {"\x82\xA0\x82\xA2", "", false},    // Shift-JIS あい
      {"\xC0\xAF", "", false},
      {"\xF5\x80\x80\x80", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Direct(c.text, c.after), c.direct) << c.text;
}

// Random texts of the pieces the checks tell apart, so that every kind of
// fault falls on every position of a sixteen-byte block.
std::string RandomText(std::mt19937& rng, size_t pieces) {
  static const char* kPieces[] = {"a", " ", "7", "\n", "あ", "か", "漢", "Ａ", "｝", "\xEE\x80\x80",
                                  "×", "\xE0\xA4\x85", "\xED\x9F\xBF", "😀", "\x80", "\xBF", "\xE3",
                                  "\xE3\x81", "\xC2", "\xFF"};
  // Mostly clean pieces, so that long clean runs are common.
  std::uniform_int_distribution<size_t> clean(0, 9), any(0, std::size(kPieces) - 1), which(0, 19);
  std::string s;
  for (size_t i = 0; i < pieces; ++i) s += kPieces[which(rng) == 0 ? any(rng) : clean(rng)];
  return s;
}

TEST(DirectUtf8, AgreesWithTheCheckByHand) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::string s = RandomText(rng, rng() % 40);
    ASSERT_EQ(Direct(s, "\x80"), DirectByHand(s)) << s;
  }
}

// The buffer check is sound (a line that ends within its run is direct) and
// goes as far as whole blocks allow: at least to the block of the first
// fault.
TEST(DirectUtf8, BlocksOfABuffer) {
  std::vector<std::pair<const char*, size_t (*)(const char*, size_t)>> forms = {{"16", DirectUtf8Blocks16}};
#if TEKU_SIMD_AVX2
  if (simd::HasAvx2()) forms.push_back({"32", DirectUtf8Blocks32});
#endif
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    std::string s = RandomText(rng, rng() % 200);
    size_t fault = FirstFault(s);
    std::string padded = s + std::string(kLinePadding, '\n');
    for (const auto& [name, blocks] : forms) {
      size_t block = name[0] == '1' ? 16 : 32;
      size_t run = blocks(padded.data(), s.size());
      ASSERT_LE(run, s.size()) << name << " " << s;
      ASSERT_EQ(run % block, 0u) << name;
      ASSERT_GE(run, fault / block * block) << name << " " << s;
      for (size_t start = 0, end; start < run; start = end + 1) {
        end = s.find('\n', start);
        if (end == std::string::npos || end >= run) break;
        ASSERT_TRUE(DirectByHand(s.substr(start, end - start))) << name << " " << s;
      }
    }
  }
}

// A sentence read as UTF-8 gives what its conversion to Shift-JIS gives:
// evaluated as it is, or handed over part way (numbers beyond plain digits,
// comments, 表示) and the rest converted.
TEST(DirectUtf8, SentencesEvaluateAsTheirConversion) {
  const char* sentences[] = {
      "12.5 3 かけ 4 たす 7 わる",
      "3と4をたして、5をかける",
      "3、4と5をたす",
      "12０を3でわる",
      "1.5Ｅ＋3と2をかける",
      "－5と3をたす",
      "-5と3をたす",
      "1,234と5をたす",
      "{メモ}5と6をかける",
      "5と｛メモ｝6をかける",
      "10を表示して（答え）3をたす",
      "2の平方根を表示（ルート２）",
      "5と3の重複組み合わせを求める",
      "5と3の重複組み合わを求める",
      "0.5の逆双曲線正弦をとる",
      "かきくけこ3と4をたす",
      "1234567890123456789と1をたす",
      "0.12345678を2でかける",
      "1と2と3を全表示する",
      "たすと3と4をひく",
      "1を0でわって3をたす",
      "3と4の合計をご破算して5",
      "７と８をかけて９をたす。",
      "あいうえおかきくけこ 2 3 かけ",
      // Numbers of full-width digits, points and commas, read in the loop
      // or (signs, exponents, a second point, long ones) by the reader.
      "１２と３４をたす",
      "１２．５を３でわって４をかける",
      "３。５と１、０００をかける",
      "1２3と4をたす",
      "12３と4をひいて、5をかける",
      "7，8と9をたす",
      "1,000と2、5をたす",
      "５。を２でわる",
      "1 ２ たす ３ かける ４ わる ５ ひく",
      "3の２乗を求める",
      "１．２．３をたす",
      "1.5。と2をたす",
      "１２３４５６７８９０１２３４５６７８と1をたす",
      "１２３４５６７８９０１２３４５６７８９と1をたす",
      "０．１２３４５６７と2をかける",
      "０．１２３４５６７８と2をかける",
      "１Ｅ＋３と２をかける",
      "１ｅ－３と2をたす",
      "１Ｅ+３と２をかける",
      "１Ｅと２をかける",
      "－５と３をたす",
      "5と－３をたす",
      "３と４をたして表示（答え）",
      "３と｛メモ｝４をたす",
      "４、５",
      "9９。",
  };
  for (const char* s : sentences) {
    ASSERT_TRUE(Direct(s)) << s;
    std::string sjis = Utf8ToCp932(s);
    for (bool arg : {true, false}) {
      RunResult u = arg ? RunInMemory({s}, "") : RunInMemory({}, std::string(s) + "\n");
      RunResult j = arg ? RunInMemory({sjis}, "") : RunInMemory({}, sjis + "\n");
      std::string j_out;
      AppendCp932AsUtf8(j.out, j_out);
      EXPECT_EQ(u.out, j_out) << s << (arg ? " (argument)" : " (input)");
      EXPECT_EQ(u.status, j.status) << s;
    }
  }
}

}  // namespace
}  // namespace teku
