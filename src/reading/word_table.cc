/*
 * Builds the word index and the masked byte patterns at compile time, and finds the table word
 * that begins a Shift-JIS text. Both pattern sets follow the index's order, so one group start
 * serves either encoding. A lookup goes from the first character to its group, through the group's
 * patterns, and back to the table entry.
 */
#include "reading/word_table.h"
#include "base/placement.h"

#include <algorithm>
#include <cstring>

namespace teku {
namespace {

// Byte i lands in bits 8i and up, as an 8-byte load gives it on a little-endian machine; bytes
// past the word stay zero.
constexpr uint64_t Little(std::string_view w, size_t from) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8 && from + i < w.size(); ++i)
    v |= uint64_t{static_cast<unsigned char>(w[from + i])} << (8 * i);
  return v;
}

// For a 6-byte word the mask from 0 is 0x0000FFFFFFFFFFFF and from 8 it is 0, so an absent half
// matches anything.
constexpr uint64_t Mask(size_t size, size_t from) {
  uint64_t m = 0;
  for (size_t i = 0; i < 8 && from + i < size; ++i) m |= uint64_t{0xFF} << (8 * i);
  return m;
}

// The patterns of every word in the order of kWordIndex.words, each made by
// `make` from the word's text in one encoding.
template <typename Patterns, typename Make>
constexpr Patterns BuildPatterns(Make make) {
  const WordIndex ix = BuildWordIndex();
  Patterns t{};
  for (int k = 0; k < kWordCount; ++k) t.p[k] = make(kWordTable[ix.words[k]]);
  // This flag is what ends FindWordAt's loop; without it the search would run on into the next
  // group.
  for (int g = 0; g < ix.groups; ++g) t.p[ix.start[g + 1] - 1].last_in_group = true;
  return t;
}

constexpr WordPattern ShiftJisPattern(const Word& word) {
  std::string_view w = word.sjis;
  return {Little(w, 0), Little(w, 8), Mask(w.size(), 0), Mask(w.size(), 8), static_cast<uint32_t>(w.size()),
          word.op, false};
}

constexpr Utf8WordPattern Utf8Pattern(const Word& word) {
  std::string_view w = word.utf8;
  return {Little(w, 0),      Little(w, 8),      Mask(w.size(), 0),  Mask(w.size(), 8),
          Little(w, 16),     Mask(w.size(), 16), static_cast<uint32_t>(w.size()), word.op, false};
}

// FirstChar reads two bytes, and the patterns hold 16 bytes in Shift-JIS and 24 in UTF-8; a longer
// word would match on its beginning alone.
static_assert([] {
  for (const Word& w : kWordTable)
    if (w.sjis.size() < 2 || w.sjis.size() > 16 || w.utf8.size() > 24) return false;
  return true;
}());

}  // namespace

constexpr WordIndex kWordIndex = BuildWordIndex();
constexpr WordPatterns kWordPatterns = BuildPatterns<WordPatterns>(ShiftJisPattern);
TEKU_STARTUP_DATA constexpr Utf8WordPatterns kUtf8WordPatterns = BuildPatterns<Utf8WordPatterns>(Utf8Pattern);

const Word* FindWord(std::string_view text) {
  if (text.size() < 2) return nullptr;
  // Group numbers are stored plus one, so that 0 can mean no word; hence g - 1 below.
  int g = kWordIndex.group[FirstChar(text)];
  if (g == 0) return nullptr;
  // The matcher reads 16 bytes; no word is longer.
  unsigned char padded[16] = {};
  std::memcpy(padded, text.data(), std::min(text.size(), sizeof padded));
  // The text's own size is passed, so a word reaching into the zero padding is refused.
  const WordPattern* w = FindWordFrom(padded, text.size(), kWordIndex.start[g - 1]);
  // The patterns lie in the order of kWordIndex.words.
  return w ? &kWordTable[kWordIndex.words[static_cast<size_t>(w - kWordPatterns.p)]] : nullptr;
}

}  // namespace teku
