#include "reading/completion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "reading/word_table.h"
#include "text/chars.h"
#include "text/texts.h"

namespace teku {
namespace {

std::string_view Form(const Text& t, Encoding encoding) {
  return encoding == Encoding::kUtf8 ? t.utf8 : t.sjis;
}

// The character boundaries of the text, from its first byte: every byte
// that is not a UTF-8 continuation byte, or every start of a Shift-JIS
// character. The end of the text is not among them.
std::vector<size_t> Boundaries(std::string_view text, Encoding encoding) {
  std::vector<size_t> at;
  for (size_t i = 0; i < text.size();) {
    at.push_back(i);
    if (encoding == Encoding::kUtf8) {
      ++i;
      while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    } else {
      i += CharLength(text.substr(i));
    }
  }
  return at;
}

}  // namespace

Completion CompleteWord(std::string_view before_cursor, Encoding encoding) {
  Completion c;
  std::vector<std::string_view> all;
  for (const Word& w : kWordTable) all.push_back(Form({w.sjis, w.utf8}, encoding));
  for (const Text& t : texts::kEndWords) all.push_back(Form(t, encoding));
  // The first boundary whose tail begins a word gives the longest tail.
  for (size_t at : Boundaries(before_cursor, encoding)) {
    std::string_view tail = before_cursor.substr(at);
    for (std::string_view w : all)
      if (w.starts_with(tail)) c.words.push_back(w);
    if (!c.words.empty()) {
      c.tail = at;
      return c;
    }
  }
  c.tail = before_cursor.size();
  return c;
}

std::string_view CommonBeginning(const std::vector<std::string_view>& words, Encoding encoding) {
  if (words.empty()) return {};
  std::string_view first = words[0];
  size_t same = first.size();
  for (std::string_view w : words) {
    size_t n = 0;
    while (n < same && n < w.size() && w[n] == first[n]) ++n;
    same = n;
  }
  // Back to the last boundary at or before the first difference.
  size_t cut = 0;
  for (size_t at : Boundaries(first, encoding)) {
    if (at > same) break;
    cut = at;
  }
  if (same == first.size()) cut = same;
  return first.substr(0, cut);
}

size_t DisplayWidth(std::string_view word, Encoding encoding) {
  // Every Shift-JIS two-byte character takes two columns and every one-byte
  // one a column; the UTF-8 forms of the words are ASCII and wide characters.
  if (encoding == Encoding::kShiftJis) return word.size();
  size_t width = 0;
  for (size_t at : Boundaries(word, encoding))
    width += static_cast<unsigned char>(word[at]) < 0x80 ? 1 : 2;
  return width;
}

}  // namespace teku
