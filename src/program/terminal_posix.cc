#include "program/terminal.h"

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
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
#include "text/texts.h"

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

// The one editor of the process: readline's commands and hooks are plain
// functions with no place for a pointer of their own, and a signal handler
// can reach nothing else. Set by UseTerminal.
TerminalLines* the_editor = nullptr;
std::string* the_editor_put_back = nullptr;

// Set by SIGINT. A handler may only store to a lock-free atomic.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The key that Ctrl-C is turned into for readline: the terminal sends no
// 0x03 while it makes Ctrl-C a signal (ISIG, which readline keeps).
constexpr int kInterruptKey = 0x03;

void OnInterrupt(int) { interrupted.store(true, std::memory_order_relaxed); }

// readline's reading of a key, which gives the interrupt key when Ctrl-C
// was pressed. The handler is installed without SA_RESTART, so that a
// read waiting for a key returns at once.
int GetKey(FILE* in) {
  for (;;) {
    if (interrupted.exchange(false, std::memory_order_relaxed)) return kInterruptKey;
    unsigned char c;
    ssize_t n = read(fileno(in), &c, 1);
    if (n == 1) return c;
    if (n == 0) return EOF;
    if (errno != EINTR) return EOF;
  }
}

// The file of the history: $XDG_STATE_HOME/teku/history, or
// ~/.local/state/teku/history; the directories are made as needed (only
// the user may read them). Empty when there is no home to keep it in.
std::string HistoryFile() {
  std::string dir;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    dir = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    dir = std::string(home) + "/.local/state";
  } else {
    return "";
  }
  dir += "/teku";
  for (size_t at = 1; at != std::string::npos; at = dir.find('/', at + 1)) {
    std::string part = dir.substr(0, dir.find('/', at + 1));
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return "";
  }
  return dir + "/history";
}

// What the prompt says, in the locale's encoding.
std::string Prompt(bool stopped) {
  Text t = stopped ? "teku（止まっています。Ctrl-_ で取り消し）> "_text : "teku> "_text;
  return std::string(LocaleEncoding() == Encoding::kShiftJis ? t.sjis : t.utf8);
}

// Puts the line taken back into the editor as it starts reading.
int InsertPutBack() {
  if (the_editor_put_back != nullptr && !the_editor_put_back->empty()) {
    rl_insert_text(the_editor_put_back->c_str());
    the_editor_put_back->clear();
    // The text put back is the line's beginning, not an edit to undo.
    rl_free_undo_list();
  }
  return 0;
}

}  // namespace
#endif

TerminalLines::~TerminalLines() {
  std::free(last_);
#ifdef TEKU_HAVE_READLINE
  if (!history_file_.empty()) history_truncate_file(history_file_.c_str(), kHistoryLines);
  if (the_editor == this) the_editor = nullptr;
#endif
}

bool TerminalLines::Next(std::string_view& line, bool& too_long) {
  too_long = false;
#ifdef TEKU_HAVE_READLINE
  std::free(last_);
  last_ = nullptr;
  take_back_ = false;
  // A Ctrl-C pressed while the last line was evaluated has been read.
  interrupted.store(false, std::memory_order_relaxed);
  std::string prompt = rl_outstream == stderr ? Prompt(stopped_) : std::string();
  last_ = readline(prompt.c_str());
  if (last_ == nullptr) return false;
  if (last_[0] != '\0') {
    add_history(last_);
    if (!history_file_.empty()) append_history(1, history_file_.c_str());
  }
  line = last_;
  return true;
#else
  (void)line;
  return false;
#endif
}

bool TerminalLines::TakeBackAsked() {
  bool asked = take_back_;
  take_back_ = false;
  return asked;
}

void TerminalLines::PutBack(std::string_view line) { put_back_.assign(line); }

void TerminalLines::ShowStopped(bool stopped) { stopped_ = stopped; }

const std::atomic<bool>* TerminalLines::interrupt() const {
#ifdef TEKU_HAVE_READLINE
  return caught_ ? &interrupted : nullptr;
#else
  return nullptr;
#endif
}

#ifdef TEKU_HAVE_READLINE
// On an empty line the take-back key ends the line as asking to take back
// the line evaluated last; with text typed it is readline's undo, which it
// has always been.
int TerminalLines::TakeBackKey(int count, int key) {
  if (rl_end != 0 || the_editor == nullptr) return rl_undo_command(count, key);
  the_editor->take_back_ = true;
  return rl_newline(1, '\n');
}

// Ctrl-C while typing: the line is dropped, and the next one begins.
int TerminalLines::DiscardKey(int, int) {
  rl_replace_line("", 1);
  rl_point = rl_end = 0;
  return rl_newline(1, '\n');
}
#else
int TerminalLines::TakeBackKey(int, int) { return 0; }
int TerminalLines::DiscardKey(int, int) { return 0; }
#endif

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
  // The echo and the prompt go to standard error when it is a terminal, so
  // that standard output holds the results alone.
  rl_outstream = isatty(2) ? stderr : echo;
  rl_readline_name = "teku";
  UseWordCompletion();
  the_editor = &editor;
  the_editor_put_back = &editor.put_back_;
  rl_startup_hook = InsertPutBack;
  // Ctrl-C is the program's: readline leaves SIGINT alone and reads keys
  // through GetKey, which turns a Ctrl-C into the key that discards the line.
  rl_catch_signals = 0;
  rl_getc_function = GetKey;
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  editor.caught_ = sigaction(SIGINT, &action, nullptr) == 0;
  rl_bind_key(kInterruptKey, TerminalLines::DiscardKey);
  // Ctrl-_ (the byte 0x1F, which Ctrl-/ also sends on most terminals).
  rl_bind_key(0x1F, TerminalLines::TakeBackKey);
  // The history of earlier runs, bounded.
  editor.history_file_ = HistoryFile();
  stifle_history(TerminalLines::kHistoryLines);
  if (!editor.history_file_.empty()) {
    // append_history adds to a file that is there: a first run makes it.
    if (read_history(editor.history_file_.c_str()) != 0) write_history(editor.history_file_.c_str());
    history_truncate_file(editor.history_file_.c_str(), TerminalLines::kHistoryLines);
  }
  input.TakeTyped(&editor);
#else
  (void)editor;
  input.TakeTyped(nullptr);
#endif
  return true;
}

}  // namespace teku
