#include "reading/word_table.h"

#include "operations/dispatch.h"

namespace teku {
namespace {

constexpr unsigned FirstChar(std::string_view w) {
  return static_cast<unsigned>(static_cast<unsigned char>(w[0])) << 8 |
         static_cast<unsigned char>(w[1]);
}

constexpr WordIndex BuildIndex() {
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
      if (FirstChar(kWordTable[i].sjis) == firsts[g]) ix.ops[n++] = static_cast<uint8_t>(i + 1);
  }
  ix.start[groups] = static_cast<uint8_t>(n);
  return ix;
}

// The first two bytes are known to match; compares the rest byte by byte
// (the words are at most 14 bytes, too short for a library call to pay).
bool RestMatches(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 2; i < word.size(); ++i)
    if (text[i] != word[i]) return false;
  return true;
}

}  // namespace

constexpr WordIndex kWordIndex = BuildIndex();

int FindWord(std::string_view text) {
  if (text.size() < 2) return 0;
  int g = kWordIndex.group[FirstChar(text)];
  if (g == 0) return 0;
  for (int k = kWordIndex.start[g - 1]; k < kWordIndex.start[g]; ++k) {
    int op = kWordIndex.ops[k];
    if (RestMatches(text, kWordTable[op - 1].sjis)) return op;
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
