#include "reading/word_table.h"

#include <cstring>

#include "operations/dispatch.h"

namespace teku {
namespace {

// Each word as two 8-byte halves and their masks, so that a text with 16
// bytes or more to look at is compared with two loads instead of a byte loop.
struct Pattern {
  uint64_t lo, hi, lo_mask, hi_mask;
  uint8_t size;
};

constexpr uint64_t Little(std::string_view w, size_t from) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8 && from + i < w.size(); ++i)
    v |= uint64_t{static_cast<unsigned char>(w[from + i])} << (8 * i);
  return v;
}

constexpr uint64_t Mask(size_t size, size_t from) {
  uint64_t m = 0;
  for (size_t i = 0; i < 8 && from + i < size; ++i) m |= uint64_t{0xFF} << (8 * i);
  return m;
}

struct Patterns {
  Pattern p[kWordCount + 1];
};

constexpr Patterns BuildPatterns() {
  Patterns t{};
  for (int i = 0; i < kWordCount; ++i) {
    std::string_view w = kWordTable[i].sjis;
    t.p[i + 1] = {Little(w, 0), Little(w, 8), Mask(w.size(), 0), Mask(w.size(), 8),
                  static_cast<uint8_t>(w.size())};
  }
  return t;
}

constexpr Patterns kPatterns = BuildPatterns();
static_assert([] {
  for (const Word& w : kWordTable)
    if (w.sjis.size() > 16) return false;
  return true;
}());

inline uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

bool Matches(std::string_view text, int op) {
  const Pattern& w = kPatterns.p[op];
  if (text.size() >= 16) {
    return ((Load64(text.data()) ^ w.lo) & w.lo_mask) == 0 &&
           ((Load64(text.data() + 8) ^ w.hi) & w.hi_mask) == 0;
  }
  if (text.size() < w.size) return false;
  std::string_view word = kWordTable[op - 1].sjis;
  // The first two bytes are known to match.
  for (size_t i = 2; i < word.size(); ++i)
    if (text[i] != word[i]) return false;
  return true;
}

int FindInGroup(std::string_view text, int g) {
  for (int k = kWordIndex.start[g]; k < kWordIndex.start[g + 1]; ++k) {
    int op = kWordIndex.ops[k];
    if (Matches(text, op)) return op;
  }
  return 0;
}

}  // namespace

constexpr WordIndex kWordIndex = BuildWordIndex();

int FindWord(std::string_view text) {
  if (text.size() < 2) return 0;
  int g = kWordIndex.group[FirstChar(text)];
  return g == 0 ? 0 : FindInGroup(text, g - 1);
}

bool LookupWordInGroup(RunState& run, LineBuffer& line, int g) {
  int op = FindInGroup(line, g);
  if (op == 0) return false;
  // The word goes before its operation runs: 表示 looks at the text after it.
  line.remove_prefix(kPatterns.p[op].size);
  Execute(run, line, op);
  return true;
}

bool LookupWord(RunState& run, LineBuffer& line) {
  if (line.size() < 2) return false;
  int g = kWordIndex.group[FirstChar(line)];
  return g != 0 && LookupWordInGroup(run, line, g - 1);
}

}  // namespace teku
