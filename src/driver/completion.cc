#include "driver/completion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "reading/word_table.h"
#include "text/chars.h"
#include "text/texts.h"

#ifdef TEKU_HAVE_READLINE
#include <cstdio>

#include <readline/readline.h>
#endif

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

#ifdef TEKU_HAVE_READLINE
namespace {

// A copy for readline, which frees what it is given; nullptr when memory is
// out.
char* Copy(std::string_view a, std::string_view b) {
  char* s = static_cast<char*>(std::malloc(a.size() + b.size() + 1));
  if (s == nullptr) return nullptr;
  std::memcpy(s, a.data(), a.size());
  std::memcpy(s + a.size(), b.data(), b.size());
  s[a.size() + b.size()] = '\0';
  return s;
}

void FreeMatches(char** matches) {
  for (char** m = matches; *m != nullptr; ++m) std::free(*m);
  std::free(matches);
}

// Readline's word: what follows the last space, tab or line end before the
// cursor.
std::string_view WordBeforeCursor() {
  std::string_view line(rl_line_buffer, static_cast<size_t>(rl_point));
  size_t start = line.find_last_of(" \t\n");
  return start == std::string_view::npos ? line : line.substr(start + 1);
}

// The matches replace readline's word, so each holds the part of the word
// before the tail, then a candidate; the first is what all of them share.
char** CompleteAtCursor(const char* text, int, int) {
  rl_attempted_completion_over = 1;  // never file names
  rl_completion_append_character = '\0';
  Encoding encoding = LocaleEncoding();
  std::string_view word(text);
  Completion c;
  try {
    c = CompleteWord(word, encoding);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (c.words.empty()) return nullptr;
  std::string_view kept = word.substr(0, c.tail);
  size_t n = c.words.size();
  char** matches = static_cast<char**>(std::calloc(n + 2, sizeof(char*)));
  if (matches == nullptr) return nullptr;
  matches[0] = Copy(kept, n == 1 ? c.words[0] : CommonBeginning(c.words, encoding));
  if (matches[0] == nullptr) {
    FreeMatches(matches);
    return nullptr;
  }
  for (size_t i = 0; n > 1 && i < n; ++i) {
    matches[i + 1] = Copy(kept, c.words[i]);
    if (matches[i + 1] == nullptr) {
      FreeMatches(matches);
      return nullptr;
    }
  }
  return matches;
}

// The list of candidates shows the words alone, without the text before the
// tail that every match carries.
void ListCandidates(char** matches, int count, int) {
  Encoding encoding = LocaleEncoding();
  size_t kept = 0;
  try {
    kept = CompleteWord(WordBeforeCursor(), encoding).tail;
  } catch (const std::bad_alloc&) {
    return;
  }
  char** shown = static_cast<char**>(std::calloc(static_cast<size_t>(count) + 2, sizeof(char*)));
  if (shown == nullptr) return;
  size_t widest = 0;
  for (int i = 0; i <= count; ++i) {
    size_t length = std::strlen(matches[i]);
    shown[i] = matches[i] + (kept <= length ? kept : length);
    if (i > 0) widest = std::max(widest, DisplayWidth(shown[i], encoding));
  }
  rl_display_match_list(shown, count, static_cast<int>(widest));
  std::free(shown);
  rl_forced_update_display();
}

}  // namespace

void UseWordCompletion() {
  // Words are never split by anything but white space; the tail is found
  // inside readline's word.
  rl_completer_word_break_characters = " \t\n";
  rl_attempted_completion_function = CompleteAtCursor;
  rl_completion_display_matches_hook = ListCandidates;
}
#else
void UseWordCompletion() {}
#endif

}  // namespace teku
