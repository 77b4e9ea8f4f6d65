// The WordTable: the 83 operation words, in table order, each with the
// operation it names (operations/operation.h). Several words name one
// operation: the table is the one place that says which.
#ifndef TEKU_READING_WORD_TABLE_H_
#define TEKU_READING_WORD_TABLE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "operations/operation.h"
#include "text/texts.h"

namespace teku {

struct Word {
  constexpr Word(Text text, Operation o) : sjis(text.sjis), utf8(text.utf8), op(o) {}
  std::string_view sjis;
  std::string_view utf8;
  Operation op;
};

inline constexpr int kWordCount = 83;

// Because the first match wins, a word that begins with another word comes
// before it (平方根 before 平方, 乗算 and 乗根 before 乗, 自然対数の底 before
// 自然対数).
inline constexpr Word kWordTable[kWordCount] = {
    {"たす"_text, Operation::kAdd},
    {"たし"_text, Operation::kAdd},
    {"加え"_text, Operation::kAdd},
    {"くわえ"_text, Operation::kAdd},
    {"加算"_text, Operation::kAdd},
    {"ひく"_text, Operation::kSubtract},
    {"ひき"_text, Operation::kSubtract},
    {"ひい"_text, Operation::kSubtract},
    {"引"_text, Operation::kSubtract},
    {"減算"_text, Operation::kSubtract},
    {"かけ"_text, Operation::kMultiply},
    {"掛"_text, Operation::kMultiply},
    {"乗算"_text, Operation::kMultiply},
    {"わる"_text, Operation::kDivide},
    {"わっ"_text, Operation::kDivide},
    {"割"_text, Operation::kDivide},
    {"除算"_text, Operation::kDivide},
    {"絶対値"_text, Operation::kAbsoluteValue},
    {"逆正接"_text, Operation::kArctangent},
    {"余弦"_text, Operation::kCosine},
    {"指数"_text, Operation::kExponential},
    {"小数部"_text, Operation::kFractionalPart},
    {"正数部"_text, Operation::kIntegerPart},
    {"自然対数の底"_text, Operation::kE},
    {"円周率"_text, Operation::kPi},
    {"正弦"_text, Operation::kSine},
    {"平方根"_text, Operation::kSquareRoot},
    {"２乗"_text, Operation::kSquare},
    {"自乗"_text, Operation::kSquare},
    {"二乗"_text, Operation::kSquare},
    {"平方"_text, Operation::kSquare},
    {"乗根"_text, Operation::kRoot},
    {"乗"_text, Operation::kPower},
    {"正接"_text, Operation::kTangent},
    {"正割"_text, Operation::kSecant},
    {"余割"_text, Operation::kCosecant},
    {"余接"_text, Operation::kCotangent},
    {"逆正弦"_text, Operation::kArcsine},
    {"逆余弦"_text, Operation::kArccosine},
    {"逆正割"_text, Operation::kArcsecant},
    {"逆余割"_text, Operation::kArccosecant},
    {"逆余接"_text, Operation::kArccotangent},
    {"双曲線正弦"_text, Operation::kHyperbolicSine},
    {"双曲線余弦"_text, Operation::kHyperbolicCosine},
    {"双曲線余接"_text, Operation::kHyperbolicCotangent},
    {"双曲線正割"_text, Operation::kHyperbolicSecant},
    {"双曲線余割"_text, Operation::kHyperbolicCosecant},
    {"逆双曲線正弦"_text, Operation::kInverseHyperbolicSine},
    {"逆双曲線余弦"_text, Operation::kInverseHyperbolicCosine},
    {"逆双曲線正接"_text, Operation::kInverseHyperbolicTangent},
    {"逆双曲線正割"_text, Operation::kInverseHyperbolicSecant},
    {"逆双曲線余割"_text, Operation::kInverseHyperbolicCosecant},
    {"逆双曲線余接"_text, Operation::kInverseHyperbolicCotangent},
    {"順列"_text, Operation::kPermutations},
    {"重複順列"_text, Operation::kRepeatedPermutations},
    {"組み合わせ"_text, Operation::kCombinations},
    {"組合せ"_text, Operation::kCombinations},
    {"重複組み合わせ"_text, Operation::kRepeatedCombinations},
    {"重複組合せ"_text, Operation::kRepeatedCombinations},
    {"平均"_text, Operation::kAverage},
    {"階乗"_text, Operation::kFactorial},
    {"逆数"_text, Operation::kReciprocal},
    {"自然対数"_text, Operation::kNaturalLog},
    {"余剰"_text, Operation::kRemainder},
    {"余り"_text, Operation::kRemainder},
    {"あまり"_text, Operation::kRemainder},
    {"ご破算"_text, Operation::kClear},
    {"御破算"_text, Operation::kClear},
    {"常用対数"_text, Operation::kCommonLog},
    {"対数"_text, Operation::kLogarithm},
    {"双曲線正接"_text, Operation::kHyperbolicTangent},
    {"倍"_text, Operation::kMultiply},
    {"合計"_text, Operation::kSum},
    {"符号反転"_text, Operation::kChangeSign},
    {"足"_text, Operation::kAdd},
    {"全表示"_text, Operation::kShowAll},
    {"表示"_text, Operation::kShow},
    {"複写"_text, Operation::kDuplicate},
    {"破棄"_text, Operation::kDrop},
    {"和"_text, Operation::kAdd},
    {"差"_text, Operation::kSubtract},
    {"積"_text, Operation::kMultiply},
    {"商"_text, Operation::kDivide},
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
