// The WordTable: the 83 operation words, in table order. A word's OpCode is
// its 1-based position, and each row names it.
#ifndef TEKU_READING_WORD_TABLE_H_
#define TEKU_READING_WORD_TABLE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "operations/op_code.h"
#include "text/texts.h"

namespace teku {

struct Word {
  constexpr Word(Text text, OpCode o) : sjis(text.sjis), utf8(text.utf8), op(o) {}
  std::string_view sjis;
  std::string_view utf8;
  OpCode op;
};

inline constexpr int kWordCount = kOpCodeCount;

// Because the first match wins, a word that begins with another word comes
// before it (平方根 before 平方, 乗算 and 乗根 before 乗, 自然対数の底 before
// 自然対数).
inline constexpr Word kWordTable[kWordCount] = {
    {"たす"_text, OpCode::kAddTasu},
    {"たし"_text, OpCode::kAddTashi},
    {"加え"_text, OpCode::kAddKuwae},
    {"くわえ"_text, OpCode::kAddKuwaeKana},
    {"加算"_text, OpCode::kAddKasan},
    {"ひく"_text, OpCode::kSubtractHiku},
    {"ひき"_text, OpCode::kSubtractHiki},
    {"ひい"_text, OpCode::kSubtractHii},
    {"引"_text, OpCode::kSubtractIn},
    {"減算"_text, OpCode::kSubtractGenzan},
    {"かけ"_text, OpCode::kMultiplyKake},
    {"掛"_text, OpCode::kMultiplyKakeKanji},
    {"乗算"_text, OpCode::kMultiplyJouzan},
    {"わる"_text, OpCode::kDivideWaru},
    {"わっ"_text, OpCode::kDivideWatte},
    {"割"_text, OpCode::kDivideWari},
    {"除算"_text, OpCode::kDivideJozan},
    {"絶対値"_text, OpCode::kAbsoluteValue},
    {"逆正接"_text, OpCode::kArctangent},
    {"余弦"_text, OpCode::kCosine},
    {"指数"_text, OpCode::kExponential},
    {"小数部"_text, OpCode::kFractionalPart},
    {"正数部"_text, OpCode::kIntegerPart},
    {"自然対数の底"_text, OpCode::kE},
    {"円周率"_text, OpCode::kPi},
    {"正弦"_text, OpCode::kSine},
    {"平方根"_text, OpCode::kSquareRoot},
    {"２乗"_text, OpCode::kSquareFullWidthTwo},
    {"自乗"_text, OpCode::kSquareJijou},
    {"二乗"_text, OpCode::kSquareNijou},
    {"平方"_text, OpCode::kSquareHeihou},
    {"乗根"_text, OpCode::kRoot},
    {"乗"_text, OpCode::kPower},
    {"正接"_text, OpCode::kTangent},
    {"正割"_text, OpCode::kSecant},
    {"余割"_text, OpCode::kCosecant},
    {"余接"_text, OpCode::kCotangent},
    {"逆正弦"_text, OpCode::kArcsine},
    {"逆余弦"_text, OpCode::kArccosine},
    {"逆正割"_text, OpCode::kArcsecant},
    {"逆余割"_text, OpCode::kArccosecant},
    {"逆余接"_text, OpCode::kArccotangent},
    {"双曲線正弦"_text, OpCode::kHyperbolicSine},
    {"双曲線余弦"_text, OpCode::kHyperbolicCosine},
    {"双曲線余接"_text, OpCode::kHyperbolicCotangent},
    {"双曲線正割"_text, OpCode::kHyperbolicSecant},
    {"双曲線余割"_text, OpCode::kHyperbolicCosecant},
    {"逆双曲線正弦"_text, OpCode::kInverseHyperbolicSine},
    {"逆双曲線余弦"_text, OpCode::kInverseHyperbolicCosine},
    {"逆双曲線正接"_text, OpCode::kInverseHyperbolicTangent},
    {"逆双曲線正割"_text, OpCode::kInverseHyperbolicSecant},
    {"逆双曲線余割"_text, OpCode::kInverseHyperbolicCosecant},
    {"逆双曲線余接"_text, OpCode::kInverseHyperbolicCotangent},
    {"順列"_text, OpCode::kPermutations},
    {"重複順列"_text, OpCode::kRepeatedPermutations},
    {"組み合わせ"_text, OpCode::kCombinationsKana},
    {"組合せ"_text, OpCode::kCombinations},
    {"重複組み合わせ"_text, OpCode::kRepeatedCombinationsKana},
    {"重複組合せ"_text, OpCode::kRepeatedCombinations},
    {"平均"_text, OpCode::kAverage},
    {"階乗"_text, OpCode::kFactorial},
    {"逆数"_text, OpCode::kReciprocal},
    {"自然対数"_text, OpCode::kNaturalLog},
    {"余剰"_text, OpCode::kRemainderYojou},
    {"余り"_text, OpCode::kRemainderAmari},
    {"あまり"_text, OpCode::kRemainderAmariKana},
    {"ご破算"_text, OpCode::kClearGo},
    {"御破算"_text, OpCode::kClearGoKanji},
    {"常用対数"_text, OpCode::kCommonLog},
    {"対数"_text, OpCode::kLogarithm},
    {"双曲線正接"_text, OpCode::kHyperbolicTangent},
    {"倍"_text, OpCode::kMultiplyBai},
    {"合計"_text, OpCode::kSum},
    {"符号反転"_text, OpCode::kChangeSign},
    {"足"_text, OpCode::kAddAshi},
    {"全表示"_text, OpCode::kShowAll},
    {"表示"_text, OpCode::kShow},
    {"複写"_text, OpCode::kDuplicate},
    {"破棄"_text, OpCode::kDrop},
    {"和"_text, OpCode::kAddWa},
    {"差"_text, OpCode::kSubtractSa},
    {"積"_text, OpCode::kMultiplySeki},
    {"商"_text, OpCode::kDivideShou},
};

// Each row carries the OpCode of its position: a word inserted or an
// operation appended without its row fails here.
static_assert(std::size(kWordTable) == kOpCodeCount);
static_assert([] {
  for (int i = 0; i < kWordCount; ++i)
    if (Index(kWordTable[i].op) != static_cast<size_t>(i + 1)) return false;
  return true;
}());

// Every word begins with a two-byte character. The index maps the first
// character of a text to the words that begin with it, in table order, so
// that an ignored character costs one table look-up instead of a walk over
// all 83 words, and the first-match order is kept.
struct WordIndex {
  // group[c] is 1 + the group of words beginning with the character c
  // (lead byte << 8 | trail byte), or 0.
  std::array<uint8_t, 65536> group;
  // Groups laid out one after the other: start[g] ... start[g + 1] in `ops`.
  std::array<uint8_t, kWordCount + 1> start;
  std::array<OpCode, kWordCount> ops;
  int groups;
};

constexpr unsigned FirstChar(std::string_view w) {
  return static_cast<unsigned>(static_cast<unsigned char>(w[0])) << 8 | static_cast<unsigned char>(w[1]);
}

constexpr WordIndex BuildWordIndex() {
  WordIndex ix{};
  std::array<unsigned, kWordCount> firsts{};
  int groups = 0;
  for (int i = 0; i < kWordCount; ++i) {
    unsigned c = FirstChar(kWordTable[i].sjis);
    bool seen = false;
    for (int g = 0; g < groups; ++g) seen = seen || firsts[g] == c;
    if (!seen) firsts[groups++] = c;
  }
  int n = 0;
  for (int g = 0; g < groups; ++g) {
    ix.group[firsts[g]] = static_cast<uint8_t>(g + 1);
    ix.start[g] = static_cast<uint8_t>(n);
    for (int i = 0; i < kWordCount; ++i)
      if (FirstChar(kWordTable[i].sjis) == firsts[g]) ix.ops[n++] = kWordTable[i].op;
  }
  ix.start[groups] = static_cast<uint8_t>(n);
  ix.groups = groups;
  return ix;
}
extern const WordIndex kWordIndex;

// Each word as two 8-byte halves (little-endian) and their masks, so that a
// text with enough bytes to look at is compared with two loads instead of a
// byte loop; laid out in the order of kWordIndex.ops, so that a group's
// words lie next to each other.
struct alignas(64) WordPattern {
  uint64_t lo, hi, lo_mask, hi_mask;
  uint32_t size;
  OpCode op;
  bool last_in_group;
  static bool TailMatches(const unsigned char*) { return true; }
};
struct WordPatterns {
  WordPattern p[kWordCount];
};
extern const WordPatterns kWordPatterns;

// The same for UTF-8 text, where words are up to 21 bytes long: a third
// 8-byte part, compared only for the words that have one and only when the
// text is long enough to hold them (so that 16 readable bytes after the
// text still do).
struct alignas(64) Utf8WordPattern {
  uint64_t lo, hi, lo_mask, hi_mask, tail, tail_mask;
  uint32_t size;
  OpCode op;
  bool last_in_group;
  bool TailMatches(const unsigned char* p) const {
    if (size <= 16) return true;
    uint64_t t;
    __builtin_memcpy(&t, p + 16, 8);
    return ((t ^ tail) & tail_mask) == 0;
  }
};
struct Utf8WordPatterns {
  Utf8WordPattern p[kWordCount];
};
extern const Utf8WordPatterns kUtf8WordPatterns;

// The first word of the group from w on that begins the text p[0 .. avail),
// or nullptr. The text's first character is the group's, and 16 bytes from
// p on must be readable (those beyond `avail` are never taken for the
// text's): every word is two masked compares, and a third for a UTF-8 word
// that needs one.
template <typename Pattern>
inline const Pattern* FindWordAt(const Pattern* w, const unsigned char* p, size_t avail) {
  uint64_t lo, hi;
  __builtin_memcpy(&lo, p, 8);
  __builtin_memcpy(&hi, p + 8, 8);
  for (;; ++w) {
    if ((((lo ^ w->lo) & w->lo_mask) | ((hi ^ w->hi) & w->hi_mask)) == 0 && w->size <= avail && w->TailMatches(p))
      return w;
    if (w->last_in_group) return nullptr;
  }
}

// `first` is the position of the group's first word in the patterns.
inline const WordPattern* FindWordFrom(const unsigned char* p, size_t avail, size_t first) {
  return FindWordAt(kWordPatterns.p + first, p, avail);
}
inline const Utf8WordPattern* FindUtf8WordFrom(const unsigned char* p, size_t avail, size_t first) {
  return FindWordAt(kUtf8WordPatterns.p + first, p, avail);
}

// The OpCode of the first word that begins the text, or OpCode::kNone.
OpCode FindWord(std::string_view text);

}  // namespace teku

#endif  // TEKU_READING_WORD_TABLE_H_
