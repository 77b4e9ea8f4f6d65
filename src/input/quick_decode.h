// Conversion of UTF-8 input for evaluation without the system converter,
// where that gives the same evaluation.
#ifndef TEKU_INPUT_QUICK_DECODE_H_
#define TEKU_INPUT_QUICK_DECODE_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/texts.h"
#include "reading/word_table.h"

namespace teku {

// Evaluation looks at a character only to see whether it is part of a
// number, a word, a bracket or an end word; every other character is skipped
// whole, whatever its Shift-JIS bytes. So a UTF-8 text converts for
// evaluation with only the characters that take part (a small table taken
// from the word table and the number characters, each checked against the
// system converter by the tests), every other character becoming the geta
// mark 〓, which is skipped the same way.
//
// kConverted: `out` holds the text for evaluation. kNotUtf8: the text is no
// valid UTF-8 (no overlong forms, no surrogates). kNeedsConverter: the text
// must go through the converter, because it holds 表示 (its annotation
// writes characters back out, so they must be the real ones) or something
// beyond U+FFFF (some of those convert to nothing at all); whether the rest
// of it is UTF-8 is then for IsValidUtf8 to say.
enum class QuickDecode { kConverted, kNotUtf8, kNeedsConverter };
QuickDecode QuickUtf8ToCp932(std::string_view utf8, std::string& out);

// The same into a buffer of at least utf8.size() + kQuickDecodeSlack bytes
// (the converted text is never longer than the UTF-8 one; the slack lets
// ASCII runs be copied sixteen bytes at a time), for a text with as many
// readable bytes after it. Returns the length written; what the buffer
// holds means something only when `result` is kConverted.
inline constexpr size_t kQuickDecodeSlack = 16;
size_t QuickUtf8ToCp932(std::string_view utf8, char* out, QuickDecode& result);

// The characters that take part in evaluation (those of the words, the end
// words, numbers and brackets), each with its Shift-JIS code (lead << 8 |
// trail). Both the quick conversion and the sentence loop's UTF-8 tables are
// built from it, so that they agree on every character.
namespace evaluated_chars {

struct Entry {
  uint32_t code_point;
  uint16_t sjis;
};

inline constexpr size_t kMaxEntries = 512;

struct CharTable {
  std::array<uint64_t, 65536 / 64> member{};  // one bit per code point below U+10000
  std::array<Entry, kMaxEntries> entries{};   // sorted by code point
  size_t size = 0;
  // Direct look-up for the blocks running text is mostly made of: kana and
  // Japanese punctuation (U+3000 ... U+30FF), full-width forms (U+FF00 ...).
  std::array<uint16_t, 256> kana{};
  std::array<uint16_t, 256> full_width{};
};

// Walks a text in both encodings at once, one character at a time.
template <typename F>
constexpr void ForEachPair(const Text& t, F f) {
  size_t u = 0, s = 0;
  while (u < t.utf8.size() && s < t.sjis.size()) {
    unsigned c = static_cast<unsigned char>(t.utf8[u]);
    uint32_t cp;
    size_t n;
    if (c < 0x80) {
      cp = c, n = 1;
    } else if (c < 0xE0) {
      cp = c & 0x1F, n = 2;
    } else if (c < 0xF0) {
      cp = c & 0x0F, n = 3;
    } else {
      cp = c & 0x07, n = 4;
    }
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(t.utf8[u + k]) & 0x3F);
    u += n;
    unsigned b = static_cast<unsigned char>(t.sjis[s]);
    if (b >= 0x80) {
      f(cp, static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(t.sjis[s + 1])));
      s += 2;
    } else {
      s += 1;
    }
  }
}

constexpr CharTable Build() {
  CharTable t;
  auto add = [&t](uint32_t cp, uint16_t code) {
    for (size_t i = 0; i < t.size; ++i)
      if (t.entries[i].code_point == cp) return;
    t.entries[t.size++] = {cp, code};
    t.member[cp / 64] |= uint64_t{1} << (cp % 64);
    if (cp >> 8 == 0x30) t.kana[cp & 0xFF] = code;
    if (cp >> 8 == 0xFF) t.full_width[cp & 0xFF] = code;
  };
  for (const Word& w : kWordTable) ForEachPair({w.sjis, w.utf8}, add);
  for (const Text& w : texts::kEndWords) ForEachPair(w, add);
  ForEachPair(texts::kNumberAndBracketChars, add);
  std::sort(t.entries.begin(), t.entries.begin() + t.size,
            [](const Entry& a, const Entry& b) { return a.code_point < b.code_point; });
  return t;
}

}  // namespace evaluated_chars

inline constexpr evaluated_chars::CharTable kEvaluatedChars = evaluated_chars::Build();
static_assert(kEvaluatedChars.size < evaluated_chars::kMaxEntries);

// The Shift-JIS code (lead << 8 | trail) of a character that takes part in
// evaluation, or 0 for every other character.
uint16_t EvaluatedCharCode(uint32_t code_point);

}  // namespace teku

#endif  // TEKU_INPUT_QUICK_DECODE_H_
