#include "program/terminal.h"

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "reading/completion.h"
#include "text/encoding.h"

#ifdef TEKU_HAVE_READLINE
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace teku {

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

// Makes readline's Tab complete words (reading/completion.h), in the
// locale's encoding.
void UseWordCompletion() {
  // Words are never split by anything but white space; the tail is found
  // inside readline's word.
  rl_completer_word_break_characters = " \t\n";
  rl_attempted_completion_function = CompleteAtCursor;
  rl_completion_display_matches_hook = ListCandidates;
}

}  // namespace
#endif

TerminalLines::~TerminalLines() { std::free(last_); }

bool TerminalLines::Next(std::string_view& line, bool& too_long) {
  too_long = false;
#ifdef TEKU_HAVE_READLINE
  std::free(last_);
  last_ = readline("");
  if (last_ == nullptr) return false;
  if (last_[0] != '\0') add_history(last_);
  line = last_;
  return true;
#else
  (void)line;
  return false;
#endif
}

bool UseTerminal(LineReader& input, TerminalLines& editor) {
  if (!isatty(0)) return false;
#ifdef TEKU_HAVE_READLINE
  FILE* echo = isatty(1) ? stdout : isatty(2) ? stderr : nullptr;
  if (echo == nullptr) return false;
  // Only readline looks at the locale: it needs the character type to move
  // and delete by whole characters. teku itself formats and converts
  // everything on its own and reads no other category.
  std::setlocale(LC_CTYPE, "");
  // The C and POSIX locales name no multibyte character set, but teku takes
  // their terminals to be UTF-8: readline is told so, or it would move and
  // delete by bytes, through the middle of Japanese characters.
  if (MB_CUR_MAX == 1 && LocaleEncoding() == Encoding::kUtf8) std::setlocale(LC_CTYPE, "C.UTF-8");
  rl_instream = stdin;
  rl_outstream = echo;
  rl_readline_name = "teku";
  UseWordCompletion();
  input.TakeTyped(&editor);
#else
  (void)editor;
  input.TakeTyped(nullptr);
#endif
  return true;
}

}  // namespace teku
