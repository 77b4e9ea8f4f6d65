#include "program/terminal.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "program/system.h"
#include "reading/completion.h"
#include "text/texts.h"

namespace teku {
namespace {

HANDLE ConsoleInput() {
  HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) ? h : nullptr;
}

std::string Utf8Of(const std::wstring& w) {
  std::string out;
  if (w.empty()) return out;
  int size = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  out.resize(static_cast<size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring WideOf(std::string_view utf8) {
  std::wstring out;
  if (utf8.empty()) return out;
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  out.resize(static_cast<size_t>(size));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

// Text in the run's encoding, and back.
std::string Encoded(const std::wstring& w, Encoding e) {
  std::string utf8 = Utf8Of(w);
  return e == Encoding::kShiftJis && !IsAscii(utf8) ? Utf8ToCp932(utf8) : utf8;
}
std::wstring Decoded(std::string_view text, Encoding e) {
  if (e == Encoding::kUtf8 || IsAscii(text)) return WideOf(text);
  std::string utf8;
  AppendCp932AsUtf8(text, utf8);
  return WideOf(utf8);
}

void Show(const std::wstring& w) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode, written;
  if (!GetConsoleMode(out, &mode)) out = GetStdHandle(STD_ERROR_HANDLE);
  if (!w.empty()) WriteConsoleW(out, w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
}

// Why: Tab at a console completes teku's words as readline does on a POSIX
// terminal (reading/completion.h). ReadConsoleW returns when Tab is typed
// (the wake-up mask), with the line up to it; the completion is shown and
// the line handed back to the console as already typed (nInitialChars),
// where editing goes on. One candidate completes the word; several
// complete what they share, and a second Tab lists them and shows the line
// again. The line typed so far, as the console returned it, is `typed`.
void Complete(std::wstring& typed, bool again) {
  const Encoding e = ProgramEncoding();
  const std::string text = Encoded(typed, e);
  Completion c = CompleteWord(text, e);
  if (c.words.empty()) return;
  std::string_view shared = c.words.size() == 1 ? c.words[0] : CommonBeginning(c.words, e);
  const std::wstring before = Decoded(std::string_view(text).substr(0, c.tail), e);
  const std::wstring tail = typed.substr(before.size());
  const std::wstring completed = Decoded(shared, e);
  if (completed.size() > tail.size() && completed.compare(0, tail.size(), tail) == 0) {
    std::wstring added = completed.substr(tail.size());
    Show(added);
    typed += added;
    return;
  }
  if (!again || c.words.size() < 2) return;
  std::wstring list = L"\r\n";
  for (std::string_view w : c.words) list += Decoded(w, e) + L"  ";
  list += L"\r\n";
  Show(list + typed);
}


// Set by Ctrl-C at the console while the conversation runs. The control
// handler runs on a thread of its own, which can reach nothing but this;
// it may only store to a lock-free atomic.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Ctrl-_ (0x1F), which the console hands over as a character: it ends the
// read (the wake-up mask) as Tab does.
constexpr wchar_t kTakeBackChar = 0x1F;

// Set while the console reads a line.
std::atomic<bool> reading{false};

// Windows' console ends the read that Ctrl-C cuts; some consoles (wine's)
// go on reading. So the handler also puts this character (Ctrl-^, which
// teku gives no meaning) in the console's input, and it ends the read as
// Tab does. Where the console ended the read already, the character is
// left over for the next one, which drops it.
constexpr wchar_t kWakeChar = 0x1E;

// Why a second handler: the one of the process (system_win32.cc) ends the
// run, as the signal does at a POSIX terminal with no line editor. While
// the conversation runs this one comes first and makes Ctrl-C the
// interrupt, as SIGINT is with readline: it drops the line being typed or
// stops the evaluation running. Ctrl-Break and closing the console are
// left to the next handler, which ends the run.
BOOL WINAPI OnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  interrupted.store(true, std::memory_order_relaxed);
  if (reading.load(std::memory_order_relaxed)) {
    INPUT_RECORD wake = {};
    wake.EventType = KEY_EVENT;
    wake.Event.KeyEvent.bKeyDown = TRUE;
    wake.Event.KeyEvent.wRepeatCount = 1;
    wake.Event.KeyEvent.uChar.UnicodeChar = kWakeChar;
    DWORD written;
    WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &wake, 1, &written);
  }
  return TRUE;
}

// Why wait: Ctrl-C ends the console's read before the handler's thread has
// run, or while it runs. The read taken for a dropped line must consume
// the flag, or the next evaluation would find it set and stop at once.
bool WaitForInterrupt(DWORD ms) {
  for (DWORD waited = 0; !interrupted.load(std::memory_order_relaxed); waited += 10) {
    if (waited >= ms) return false;
    Sleep(10);
  }
  return true;
}

// Why typed again: the line taken back goes into the console's input as
// the keys that type it, so that the console draws it and edits it as it
// does anything typed, and no text is drawn twice.
void TypeAgain(HANDLE in, const std::wstring& line) {
  std::vector<INPUT_RECORD> keys(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    keys[i].EventType = KEY_EVENT;
    keys[i].Event.KeyEvent.bKeyDown = TRUE;
    keys[i].Event.KeyEvent.wRepeatCount = 1;
    keys[i].Event.KeyEvent.uChar.UnicodeChar = line[i];
  }
  DWORD written;
  if (!keys.empty()) WriteConsoleInputW(in, keys.data(), static_cast<DWORD>(keys.size()), &written);
}

// The prompt, on standard error when it is a console (as on a POSIX
// terminal, standard output keeps the results alone).
void ShowPrompt(bool stopped) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode, written;
  if (err == INVALID_HANDLE_VALUE || err == nullptr || !GetConsoleMode(err, &mode)) return;
  Text t = stopped ? "teku（止まっています。Ctrl-_ で取り消し）> "_text : "teku> "_text;
  std::wstring prompt = WideOf(t.utf8);
  WriteConsoleW(err, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
}

}  // namespace

TerminalLines::~TerminalLines() {
  std::free(last_);
  if (caught_) SetConsoleCtrlHandler(OnInterrupt, FALSE);
}

// Why ReadConsoleW: the console hands over what was typed as UTF-16
// whatever its code page, so Japanese typed in a console on code page 932
// or 65001 arrives whole; ReadFile would give the code page's bytes, and
// none at all for a character the code page lacks. The console's own line
// editing and history work while it reads. The line is then put in the
// run's encoding, as a POSIX terminal in that locale would give it: in
// Shift-JIS a character CP932 cannot hold is the geta mark. Ctrl-Z then
// Enter gives the byte 0x1A, which ends the input where the reader meets
// it, as in a file. Ctrl-C ends the read unfinished: the line is dropped
// and an empty one given. Ctrl-_ ends it too (the wake-up mask): on an
// empty line it asks to take back the line evaluated last; with text typed
// it is left out and editing goes on.
bool TerminalLines::Next(std::string_view& line, bool& too_long) {
  too_long = false;
  std::free(last_);
  last_ = nullptr;
  take_back_ = false;
  // A Ctrl-C pressed while the last line was evaluated has been read.
  interrupted.store(false, std::memory_order_relaxed);
  HANDLE in = ConsoleInput();
  if (in == nullptr) return false;
  std::wstring typed;
  try {
    ShowPrompt(stopped_);
    // The line taken back begins the new one, typed again.
    if (!put_back_.empty()) {
      TypeAgain(in, Decoded(put_back_, ProgramEncoding()));
      put_back_.clear();
    }
    wchar_t chunk[1024];
    bool tabbed = false;
    for (;;) {
      DWORD got = 0;
      // The line typed so far (before a Tab) goes back to the console as
      // typed already; Tab and Ctrl-_ wake the read.
      size_t kept = typed.size() < 1024 ? typed.size() : 0;
      std::copy(typed.begin(), typed.begin() + static_cast<std::ptrdiff_t>(kept), chunk);
      CONSOLE_READCONSOLE_CONTROL control = {sizeof control, static_cast<ULONG>(kept),
                                             (1u << '\t') | (1u << kTakeBackChar) | (1u << kWakeChar), 0};
      if (kept > 0 || typed.empty()) typed.clear();
      reading.store(true, std::memory_order_relaxed);
      BOOL read = ReadConsoleW(in, chunk, 1024, &got, &control);
      reading.store(false, std::memory_order_relaxed);
      // Ctrl-C: the read fails as aborted, or (on some consoles) ends with
      // nothing in it. Either way the handler sets the flag, soon.
      bool aborted = !read && GetLastError() == ERROR_OPERATION_ABORTED;
      if (!read || got == 0) {
        if (caught_ && WaitForInterrupt(aborted ? 1000 : 50)) {
          interrupted.store(false, std::memory_order_relaxed);
          Show(L"\r\n");
          typed.clear();
          break;
        }
        // Without the handler Ctrl-C ends the process on its own thread;
        // the read it cut is no end of the input.
        if (aborted) Sleep(5000);
        if (!read || typed.empty()) return false;
        break;
      }
      typed.append(chunk, got);
      if (size_t wake = typed.find(kWakeChar); wake != std::wstring::npos) {
        typed.erase(wake, 1);
        if (WaitForInterrupt(50)) {
          interrupted.store(false, std::memory_order_relaxed);
          Show(L"\r\n");
          typed.clear();
          break;
        }
        continue;
      }
      if (size_t key = typed.find(kTakeBackChar); key != std::wstring::npos) {
        typed.erase(key, 1);
        while (!typed.empty() && (typed.back() == L'\n' || typed.back() == L'\r')) typed.pop_back();
        if (typed.empty()) {
          take_back_ = true;
          Show(L"\r\n");
          break;
        }
        tabbed = false;
        continue;
      }
      if (typed.back() == L'\t') {
        typed.pop_back();
        Complete(typed, tabbed);
        tabbed = true;
        continue;
      }
      tabbed = false;
      if (typed.back() == L'\n') break;
    }
    while (!typed.empty() && (typed.back() == L'\n' || typed.back() == L'\r')) typed.pop_back();
    std::string text;
    if (!typed.empty()) text = Encoded(typed, ProgramEncoding());
    last_ = static_cast<char*>(std::malloc(text.size() + 1));
    if (last_ == nullptr) throw std::bad_alloc();
    std::memcpy(last_, text.data(), text.size());
    last_[text.size()] = '\0';
    line = std::string_view(last_, text.size());
  } catch (const std::bad_alloc&) {
    too_long = true;
  }
  return true;
}

// The console keeps its own history (F7, the arrow keys); teku keeps none
// of its own on Windows.
bool TerminalLines::TakeBackAsked() {
  bool asked = take_back_;
  take_back_ = false;
  return asked;
}

void TerminalLines::PutBack(std::string_view line) { put_back_.assign(line); }

void TerminalLines::ShowStopped(bool stopped) { stopped_ = stopped; }

const std::atomic<bool>* TerminalLines::interrupt() const { return caught_ ? &interrupted : nullptr; }

bool UseTerminal(LineReader& input, TerminalLines& editor) {
  if (ConsoleInput() == nullptr) return false;
  editor.caught_ = SetConsoleCtrlHandler(OnInterrupt, TRUE) != 0;
  input.TakeTyped(&editor);
  return true;
}

}  // namespace teku
