#include "api/cost.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "reading/word_table.h"
#include "teku/teku.h"

namespace teku {
namespace {

// Only three things make an evaluation long: a counting loop of 組み合わせ
// and 重複組み合わせ (in all their spellings), which may take 2^31 steps
// (the other counting words end within some 1,800 steps, when their value
// leaves the range); many lines, or one long one; and the words that go
// through the whole stack (合計, 平均, 全表示) on a deep stack. A text
// with none of them is evaluated in microseconds.
constexpr size_t kShortText = 4096;
constexpr size_t kShallowStack = 4096;

constexpr bool IsUnboundedLoop(Operation op) {
  return op == Operation::kCombinations || op == Operation::kRepeatedCombinations;
}

// Why two ways: GCC's -fsanitize=undefined makes string_view::find's test of
// its pointers no constant expression, so the table below is found by a plain
// loop; at run time find's memchr is the quick way.
constexpr bool Contains(std::string_view s, std::string_view part) {
  if (std::is_constant_evaluated()) {
    for (size_t i = 0; i + part.size() <= s.size(); ++i)
      if (s.substr(i, part.size()) == part) return true;
    return false;
  }
  return s.find(part) != std::string_view::npos;
}

// The spellings to look for, in both encodings: those of the words with an
// unbounded loop, but for one that holds another of them (重複組合せ holds
// 組合せ), which finding the shorter one finds too.
struct LongWords {
  std::array<std::string_view, 2 * kWordCount> texts{};
  size_t count = 0;
  size_t longest = 0;
};

constexpr LongWords FindLongWords() {
  LongWords w;
  for (int encoding = 0; encoding < 2; ++encoding) {
    auto text = [encoding](const Word& word) { return encoding == 0 ? word.sjis : word.utf8; };
    for (const Word& word : kWordTable) {
      if (!IsUnboundedLoop(word.op)) continue;
      bool holds_another = false;
      for (const Word& other : kWordTable)
        if (&other != &word && IsUnboundedLoop(other.op) && Contains(text(word), text(other))) holds_another = true;
      if (holds_another) continue;
      w.texts[w.count++] = text(word);
      w.longest = std::max(w.longest, text(word).size());
    }
  }
  return w;
}

constexpr LongWords kLongWords = FindLongWords();
static_assert(kLongWords.count >= 2, "the unbounded loops have spellings in both encodings");

bool HoldsLongWord(std::string_view s) {
  for (size_t i = 0; i < kLongWords.count; ++i)
    if (Contains(s, kLongWords.texts[i])) return true;
  return false;
}

}  // namespace

bool TextMayRunLong(std::string_view held, std::string_view text, size_t depth) {
  if (held.size() + text.size() > kShortText || depth > kShallowStack) return true;
  if (HoldsLongWord(held) || HoldsLongWord(text)) return true;
  if (held.empty() || text.empty()) return false;
  // A word cut between the held line and the text.
  // A word cut between the held line and the text (in place: this is asked
  // where nothing may fail).
  constexpr size_t kEdge = kLongWords.longest - 1;
  char seam[2 * kEdge];
  std::string_view before = held.substr(held.size() - std::min(held.size(), kEdge));
  std::string_view after = text.substr(0, kEdge);
  std::copy(before.begin(), before.end(), seam);
  std::copy(after.begin(), after.end(), seam + before.size());
  return HoldsLongWord(std::string_view(seam, before.size() + after.size()));
}

bool MayRunLong(std::string_view text, size_t depth) noexcept {
  return TextMayRunLong(std::string_view(), text, depth);
}

}  // namespace teku
