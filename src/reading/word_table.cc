#include "reading/word_table.h"

#include <array>
#include <cstdint>

#include "operations/dispatch.h"

namespace teku {
namespace {

// Every word begins with a two-byte character. The index maps the first
// character of the text to the words that begin with it, in table order, so
// that an ignored character costs one table look-up instead of a walk over
// all 83 words, and the first-match order is kept.
struct WordIndex {
  // group[c] is 1 + the group of words beginning with the character c, or 0.
  std::array<uint8_t, 65536> group{};
  // Groups laid out one after the other: start[g] ... start[g + 1] in `ops`.
  std::array<uint8_t, kWordCount + 1> start{};
  std::array<uint8_t, kWordCount> ops{};
};

constexpr unsigned FirstChar(std::string_view w) {
  return static_cast<unsigned>(static_cast<unsigned char>(w[0])) << 8 |
         static_cast<unsigned char>(w[1]);
}

constexpr WordIndex BuildIndex() {
  WordIndex ix;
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
      if (FirstChar(kWordTable[i].sjis) == firsts[g]) ix.ops[n++] = static_cast<uint8_t>(i + 1);
  }
  ix.start[groups] = static_cast<uint8_t>(n);
  return ix;
}

constexpr WordIndex kIndex = BuildIndex();

}  // namespace

int FindWord(std::string_view text) {
  if (text.size() < 2) return 0;
  int g = kIndex.group[FirstChar(text)];
  if (g == 0) return 0;
  for (int k = kIndex.start[g - 1]; k < kIndex.start[g]; ++k) {
    int op = kIndex.ops[k];
    if (text.starts_with(kWordTable[op - 1].sjis)) return op;
  }
  return 0;
}

bool LookupWord(RunState& run, LineBuffer& line) {
  int op = FindWord(line);
  if (op == 0) return false;
  // The word goes before its operation runs: 表示 looks at the text after it.
  line.remove_prefix(kWordTable[op - 1].sjis.size());
  Execute(run, line, op);
  return true;
}

}  // namespace teku
