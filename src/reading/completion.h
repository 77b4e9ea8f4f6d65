// Word completion (at the terminal, and in the page): Tab completes the 83 words and the end
// words, never file names. Japanese has no spaces, so the part completed is
// the longest tail of the text before the cursor that begins a word: in
// 「5の階」 it is 階, which completes to 階乗.
//
// Readline hands over the text in the locale's encoding. In a UTF-8 locale
// (and the C locale, which teku takes to be UTF-8) the words are matched in
// their UTF-8 forms; in a Shift-JIS locale in their Shift-JIS forms, the
// characters told apart by their lead bytes.
#ifndef TEKU_READING_COMPLETION_H_
#define TEKU_READING_COMPLETION_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/encoding.h"

namespace teku {

struct Completion {
  // Where the completed tail begins in the text; the text before it stays.
  size_t tail = 0;
  // The words the tail begins, in table order, then the end words; none when
  // no tail of the text begins a word.
  std::vector<std::string_view> words;
};

// The completion of `before_cursor`, a text in `encoding`. Only tails that
// begin at a character boundary and are not empty count.
Completion CompleteWord(std::string_view before_cursor, Encoding encoding);

// The longest beginning the words share, ending at a character boundary.
std::string_view CommonBeginning(const std::vector<std::string_view>& words, Encoding encoding);

// The columns a word takes at the terminal.
size_t DisplayWidth(std::string_view word, Encoding encoding);

}  // namespace teku

#endif  // TEKU_READING_COMPLETION_H_
