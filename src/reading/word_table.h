// The WordTable: the 83 operation words, in table order, each with the
// operation it names (operations/operation.h). Several words name one
// operation: the table is the one place that says which.
#ifndef TEKU_READING_WORD_TABLE_H_
#define TEKU_READING_WORD_TABLE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "operations/operation.h"

namespace teku {

struct Word {
  std::string_view sjis;
  std::string_view utf8;
  Operation op;
};

inline constexpr int kWordCount = 83;

// Because the first match wins, a word that begins with another word comes
// before it (平方根 before 平方, 乗算 and 乗根 before 乗, 自然対数の底 before
// 自然対数).
inline constexpr Word kWordTable[kWordCount] = {
    {"\x82\xBD\x82\xB7", "たす", Operation::kAdd},
    {"\x82\xBD\x82\xB5", "たし", Operation::kAdd},
    {"\x89\xC1\x82\xA6", "加え", Operation::kAdd},
    {"\x82\xAD\x82\xED\x82\xA6", "くわえ", Operation::kAdd},
    {"\x89\xC1\x8E\x5A", "加算", Operation::kAdd},
    {"\x82\xD0\x82\xAD", "ひく", Operation::kSubtract},
    {"\x82\xD0\x82\xAB", "ひき", Operation::kSubtract},
    {"\x82\xD0\x82\xA2", "ひい", Operation::kSubtract},
    {"\x88\xF8", "引", Operation::kSubtract},
    {"\x8C\xB8\x8E\x5A", "減算", Operation::kSubtract},
    {"\x82\xA9\x82\xAF", "かけ", Operation::kMultiply},
    {"\x8A\x7C", "掛", Operation::kMultiply},
    {"\x8F\xE6\x8E\x5A", "乗算", Operation::kMultiply},
    {"\x82\xED\x82\xE9", "わる", Operation::kDivide},
    {"\x82\xED\x82\xC1", "わっ", Operation::kDivide},
    {"\x8A\x84", "割", Operation::kDivide},
    {"\x8F\x9C\x8E\x5A", "除算", Operation::kDivide},
    {"\x90\xE2\x91\xCE\x92\x6C", "絶対値", Operation::kAbsoluteValue},
    {"\x8B\x74\x90\xB3\x90\xDA", "逆正接", Operation::kArctangent},
    {"\x97\x5D\x8C\xB7", "余弦", Operation::kCosine},
    {"\x8E\x77\x90\x94", "指数", Operation::kExponential},
    {"\x8F\xAC\x90\x94\x95\x94", "小数部", Operation::kFractionalPart},
    {"\x90\xB3\x90\x94\x95\x94", "正数部", Operation::kIntegerPart},
    {"\x8E\xA9\x91\x52\x91\xCE\x90\x94\x82\xCC\x92\xEA", "自然対数の底", Operation::kE},
    {"\x89\x7E\x8E\xFC\x97\xA6", "円周率", Operation::kPi},
    {"\x90\xB3\x8C\xB7", "正弦", Operation::kSine},
    {"\x95\xBD\x95\xFB\x8D\xAA", "平方根", Operation::kSquareRoot},
    {"\x82\x51\x8F\xE6", "２乗", Operation::kSquare},
    {"\x8E\xA9\x8F\xE6", "自乗", Operation::kSquare},
    {"\x93\xF1\x8F\xE6", "二乗", Operation::kSquare},
    {"\x95\xBD\x95\xFB", "平方", Operation::kSquare},
    {"\x8F\xE6\x8D\xAA", "乗根", Operation::kRoot},
    {"\x8F\xE6", "乗", Operation::kPower},
    {"\x90\xB3\x90\xDA", "正接", Operation::kTangent},
    {"\x90\xB3\x8A\x84", "正割", Operation::kSecant},
    {"\x97\x5D\x8A\x84", "余割", Operation::kCosecant},
    {"\x97\x5D\x90\xDA", "余接", Operation::kCotangent},
    {"\x8B\x74\x90\xB3\x8C\xB7", "逆正弦", Operation::kArcsine},
    {"\x8B\x74\x97\x5D\x8C\xB7", "逆余弦", Operation::kArccosine},
    {"\x8B\x74\x90\xB3\x8A\x84", "逆正割", Operation::kArcsecant},
    {"\x8B\x74\x97\x5D\x8A\x84", "逆余割", Operation::kArccosecant},
    {"\x8B\x74\x97\x5D\x90\xDA", "逆余接", Operation::kArccotangent},
    {"\x91\x6F\x8B\xC8\x90\xFC\x90\xB3\x8C\xB7", "双曲線正弦", Operation::kHyperbolicSine},
    {"\x91\x6F\x8B\xC8\x90\xFC\x97\x5D\x8C\xB7", "双曲線余弦", Operation::kHyperbolicCosine},
    {"\x91\x6F\x8B\xC8\x90\xFC\x97\x5D\x90\xDA", "双曲線余接", Operation::kHyperbolicCotangent},
    {"\x91\x6F\x8B\xC8\x90\xFC\x90\xB3\x8A\x84", "双曲線正割", Operation::kHyperbolicSecant},
    {"\x91\x6F\x8B\xC8\x90\xFC\x97\x5D\x8A\x84", "双曲線余割", Operation::kHyperbolicCosecant},
    {"\x8B\x74\x91\x6F\x8B\xC8\x90\xFC\x90\xB3\x8C\xB7", "逆双曲線正弦", Operation::kInverseHyperbolicSine},
    {"\x8B\x74\x91\x6F\x8B\xC8\x90\xFC\x97\x5D\x8C\xB7", "逆双曲線余弦", Operation::kInverseHyperbolicCosine},
    {"\x8B\x74\x91\x6F\x8B\xC8\x90\xFC\x90\xB3\x90\xDA", "逆双曲線正接", Operation::kInverseHyperbolicTangent},
    {"\x8B\x74\x91\x6F\x8B\xC8\x90\xFC\x90\xB3\x8A\x84", "逆双曲線正割", Operation::kInverseHyperbolicSecant},
    {"\x8B\x74\x91\x6F\x8B\xC8\x90\xFC\x97\x5D\x8A\x84", "逆双曲線余割", Operation::kInverseHyperbolicCosecant},
    {"\x8B\x74\x91\x6F\x8B\xC8\x90\xFC\x97\x5D\x90\xDA", "逆双曲線余接", Operation::kInverseHyperbolicCotangent},
    {"\x8F\x87\x97\xF1", "順列", Operation::kPermutations},
    {"\x8F\x64\x95\xA1\x8F\x87\x97\xF1", "重複順列", Operation::kRepeatedPermutations},
    {"\x91\x67\x82\xDD\x8D\x87\x82\xED\x82\xB9", "組み合わせ", Operation::kCombinations},
    {"\x91\x67\x8D\x87\x82\xB9", "組合せ", Operation::kCombinations},
    {"\x8F\x64\x95\xA1\x91\x67\x82\xDD\x8D\x87\x82\xED\x82\xB9", "重複組み合わせ", Operation::kRepeatedCombinations},
    {"\x8F\x64\x95\xA1\x91\x67\x8D\x87\x82\xB9", "重複組合せ", Operation::kRepeatedCombinations},
    {"\x95\xBD\x8B\xCF", "平均", Operation::kAverage},
    {"\x8A\x4B\x8F\xE6", "階乗", Operation::kFactorial},
    {"\x8B\x74\x90\x94", "逆数", Operation::kReciprocal},
    {"\x8E\xA9\x91\x52\x91\xCE\x90\x94", "自然対数", Operation::kNaturalLog},
    {"\x97\x5D\x8F\xE8", "余剰", Operation::kRemainder},
    {"\x97\x5D\x82\xE8", "余り", Operation::kRemainder},
    {"\x82\xA0\x82\xDC\x82\xE8", "あまり", Operation::kRemainder},
    {"\x82\xB2\x94\x6A\x8E\x5A", "ご破算", Operation::kClear},
    {"\x8C\xE4\x94\x6A\x8E\x5A", "御破算", Operation::kClear},
    {"\x8F\xED\x97\x70\x91\xCE\x90\x94", "常用対数", Operation::kCommonLog},
    {"\x91\xCE\x90\x94", "対数", Operation::kLogarithm},
    {"\x91\x6F\x8B\xC8\x90\xFC\x90\xB3\x90\xDA", "双曲線正接", Operation::kHyperbolicTangent},
    {"\x94\x7B", "倍", Operation::kMultiply},
    {"\x8D\x87\x8C\x76", "合計", Operation::kSum},
    {"\x95\x84\x8D\x86\x94\xBD\x93\x5D", "符号反転", Operation::kChangeSign},
    {"\x91\xAB", "足", Operation::kAdd},
    {"\x91\x53\x95\x5C\x8E\xA6", "全表示", Operation::kShowAll},
    {"\x95\x5C\x8E\xA6", "表示", Operation::kShow},
    {"\x95\xA1\x8E\xCA", "複写", Operation::kDuplicate},
    {"\x94\x6A\x8A\xFC", "破棄", Operation::kDrop},
    {"\x98\x61", "和", Operation::kAdd},
    {"\x8D\xB7", "差", Operation::kSubtract},
    {"\x90\xCF", "積", Operation::kMultiply},
    {"\x8F\xA4", "商", Operation::kDivide},
};

// Every operation has a word, and every word an operation: an operation
// added without its word fails here.
static_assert([] {
  bool named[kOperationCount + 1] = {};
  for (const Word& w : kWordTable) {
    if (w.op == Operation::kNone || Index(w.op) > static_cast<size_t>(kOperationCount)) return false;
    named[Index(w.op)] = true;
  }
  for (int op = 1; op <= kOperationCount; ++op)
    if (!named[op]) return false;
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
  // Groups laid out one after the other: start[g] ... start[g + 1] in
  // `words`, each the 0-based position of a word in the table.
  std::array<uint8_t, kWordCount + 1> start;
  std::array<uint8_t, kWordCount> words;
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
      if (FirstChar(kWordTable[i].sjis) == firsts[g]) ix.words[n++] = static_cast<uint8_t>(i);
  }
  ix.start[groups] = static_cast<uint8_t>(n);
  ix.groups = groups;
  return ix;
}
extern const WordIndex kWordIndex;

// Each word as two 8-byte halves (little-endian) and their masks, so that a
// text with enough bytes to look at is compared with two loads instead of a
// byte loop; laid out in the order of kWordIndex.words, so that a group's
// words lie next to each other.
struct alignas(64) WordPattern {
  uint64_t lo, hi, lo_mask, hi_mask;
  uint32_t size;
  Operation op;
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
  Operation op;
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

// The first word of the table that begins the text, or nullptr.
const Word* FindWord(std::string_view text);

}  // namespace teku

#endif  // TEKU_READING_WORD_TABLE_H_
